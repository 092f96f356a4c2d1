// The one all-or-nothing file writer and the whole-file reader: odd things in the target's
// place are refused without blocking and without a change, links are written through, a
// file-size limit is an error rather than a killed process, and nothing temporary stays.

#include "common/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "tests/support/file_bytes.h"
#include "tests/support/immutable.h"
#include "tests/support/temp_folder.h"

namespace orvelin {
namespace {

namespace fs = std::filesystem;

// Runs the real writer, readers and appender inside a temporary folder that belongs to the
// fixture, then judges the outcome by the bytes on disk, the words in the FileError and a sorted
// listing of the folder, in which a forgotten temporary would show up. What the disk cannot show,
// such as flushes or a disk that fills, is counted or staged by a FileSystemCalls subclass handed
// to set_file_system_calls_for_testing; it must be taken out with nullptr while the object still
// exists. Cases that need another process, such as a size limit or a dead process number, fork a
// child.
class FileIo : public testing::Test {
  protected:
    static std::string read(const fs::path& p) { return test_support::file_bytes(p); }
    static void put(const fs::path& p, const std::string& bytes) {
        test_support::put_file_bytes(p, bytes);
    }
    // directory_iterator promises no order, so the names are sorted by byte value to match literal
    // lists: a leading dot comes first, then capitals, then small letters, which puts
    // "Orvelin.xlsx" before "elsewhere".
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Declared before dir_, which is initialised from it; members are built in the order of their
    // declaration.
    test_support::TempFolder folder_{"orvelin-file-io-"};
    const fs::path dir_ = folder_.path();
};

// What the writer must do with each thing it may find at the target's place.
TEST_F(FileIo, OddTargetsAreRefusedUnchangedOrWrittenThrough) {
    const fs::path target = dir_ / "Orvelin.xlsx";
    struct Case {
        const char* what;
        std::function<void()> make;
        bool written;
        const char* words;  // in the failure text
    };
    const std::vector<Case> cases = {
        {"missing file", [] {}, true, ""},
        {"plain file", [&] { put(target, "old"); }, true, ""},
        {"read-only file",
         [&] {
             // The content goes in while the file can still be written. Replacing by rename needs
             // write permission on the folder, not on the file, so this refusal depends on looking
             // at the file's own mode.
             put(target, "old");
             fs::permissions(
                 target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         false, "salt okunur"},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0); }, false,
         "düzenli bir dosya değil"},
        {"folder", [&] { fs::create_directory(target); }, false, "klasör"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // symlink_status neither follows a link nor opens the target, so it cannot block on the
        // pipe; for the missing file it reports not_found without throwing.
        const auto before = fs::symlink_status(target).type();
        try {
            write_file_atomically(target, "new");
            EXPECT_TRUE(c.written);
            EXPECT_EQ(read(target), "new");
        } catch (const FileError& e) {
            EXPECT_FALSE(c.written) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Orvelin.xlsx"), std::string::npos);
            EXPECT_EQ(fs::symlink_status(target).type(), before);
            // Bytes are compared for a regular file alone: opening the pipe for reading would wait
            // for a writer that never comes.
            if (before == fs::file_type::regular) {
                EXPECT_EQ(read(target), "old");
            }
        }
        // One listing fits both outcomes, since each refused case had put something under that
        // name beforehand.
        EXPECT_EQ(names(), std::vector<std::string>{"Orvelin.xlsx"}) << "something left behind";
        fs::permissions(dir_, fs::perms::owner_all);
        std::error_code ec;
        // Empties the place for the next case, be it a file, a pipe or a folder. The read-only
        // file goes too, because unlinking asks for rights on the folder.
        fs::remove_all(target, ec);
    }
}

TEST_F(FileIo, ALinkIsWrittenThroughToItsTargetAndStaysALink) {
    fs::create_directory(dir_ / "elsewhere");
    put(dir_ / "elsewhere" / "real.xlsx", "old");
    // Mode 0640. With a umask of 022 a fresh file would come out as 0644, so finding 0640 at the
    // end shows that the old file's mode was carried over.
    fs::permissions(dir_ / "elsewhere" / "real.xlsx",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative link is resolved from the folder that holds the link, not from the working
    // directory, so the writer has to resolve it the same way.
    fs::create_symlink("elsewhere/real.xlsx", dir_ / "Orvelin.xlsx");
    // The second round matters: it goes through the link as the first write left it.
    for (const char* bytes : {"new", "newer"}) {
        write_file_atomically(dir_ / "Orvelin.xlsx", bytes);
        EXPECT_TRUE(fs::is_symlink(dir_ / "Orvelin.xlsx"));
        EXPECT_EQ(read(dir_ / "elsewhere" / "real.xlsx"), bytes);
    }
    EXPECT_EQ(fs::status(dir_ / "elsewhere" / "real.xlsx").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), (std::vector<std::string>{"Orvelin.xlsx", "elsewhere"}));
}

// Counts the flushes and replacements a write asks for; everything else goes to the real calls.
class CountingCalls : public FileSystemCalls {
  public:
    // Both kinds of flush add to one counter, so the tests do not depend on which of the two calls
    // the writer picks.
    int syncs = 0, replaces = 0;
    int replace(const fs::path& from, const fs::path& to) override {
        ++replaces;
        return FileSystemCalls::replace(from, to);
    }
    int sync(int fd) override {
        ++syncs;
        return FileSystemCalls::sync(fd);
    }
    int sync_data(int fd) override {
        ++syncs;
        return FileSystemCalls::sync_data(fd);
    }
};

TEST_F(FileIo, WorkbooksWaitForTheDiskReportsDoNot) {
    CountingCalls calls;
    set_file_system_calls_for_testing(&calls);
    const fs::path target = dir_ / "a.xlsx";
    put(target, "old");
    write_file_atomically(target, "new");
    // On POSIX systems flushing a file does not secure its entry in the folder; without the second
    // flush a power cut could bring the old name-to-file link back.
    EXPECT_EQ(calls.syncs, 2);  // the file, then its folder
    calls.syncs = 0;
    write_file_atomically(target, "report", Flush::none);
    EXPECT_EQ(calls.syncs, 0);
    // calls is a local object, so it is taken out before the test ends and its address goes stale.
    set_file_system_calls_for_testing(nullptr);
    EXPECT_EQ(read(target), "report");
    EXPECT_EQ(names(), std::vector<std::string>{"a.xlsx"});
}

// Where the system has unnamed temporary files, a report that is not there yet is linked in
// under its own name at once; one that is there is replaced in one step.
TEST_F(FileIo, AMissingTargetIsLinkedInAnExistingOneReplaced) {
    // O_TMPFILE is given the folder and makes a file without a name in it; file systems that lack
    // this fail the open, and the test has nothing to check there.
    const int probe = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0) GTEST_SKIP() << "no unnamed temporary files here";
    ::close(probe);
    CountingCalls calls;
    set_file_system_calls_for_testing(&calls);
    const fs::path card = dir_ / "Ali_Karne.pdf";
    write_file_atomically(card, "first", Flush::none);
    // Linking gives the finished file its name directly and fails when the name is taken, which is
    // why the second write has to go through replace.
    EXPECT_EQ(calls.replaces, 0);
    write_file_atomically(card, "second", Flush::none);
    EXPECT_EQ(calls.replaces, 1);
    set_file_system_calls_for_testing(nullptr);
    EXPECT_EQ(read(card), "second");
    EXPECT_EQ(names(), std::vector<std::string>{"Ali_Karne.pdf"});
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A report must end up with the mode of an ordinarily created file, not a private one: with a
    // umask of 022 that is 0666 & ~022 = 0644.
    EXPECT_EQ(static_cast<mode_t>(fs::status(card).permissions()), 0666 & ~mask);
}

TEST_F(FileIo, ANewFileNeverReplacesOne) {
    write_new_file(dir_ / "a.xlsx", "first");
    // The refusal must also clean up after itself: the listing below would show a temporary
    // holding "second".
    EXPECT_THROW(write_new_file(dir_ / "a.xlsx", "second"), FileError);
    EXPECT_EQ(read(dir_ / "a.xlsx"), "first");
    EXPECT_EQ(names(), std::vector<std::string>{"a.xlsx"});
}

TEST_F(FileIo, AFileSizeLimitIsAFailureNotAKilledProcess) {
    const fs::path target = dir_ / "big.pdf";
    put(target, "old");
    // The limit is lowered in a child because an unprivileged process cannot raise a hard limit
    // again, and because going over it sends SIGXFSZ, whose default action ends the process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            // 100000 bytes against a limit of 4096, so the write must fail part-way, after some
            // bytes have already been accepted.
            write_file_atomically(target, std::string(100000, 'x'));
        } catch (const FileError& e) {
            // Exit code 0 means the expected words, 3 another failure text and 2 a write that went
            // through. _exit runs no destructors, so the child does not delete the temporary
            // folder that the parent still checks.
            _exit(std::string(e.what()).find("dosya boyutu sınırı aşıldı") != std::string::npos
                      ? 0
                      : 3);
        }
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by the signal has no exit code, so this comes before WEXITSTATUS and names the
    // signal instead.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"big.pdf"});
}

TEST_F(FileIo, TemporaryFilesOfDeadProcessesAreRemovedOthersKept) {
    // The child ends at once and is then waited for; until that wait it would remain as a zombie
    // that still holds its process number.
    const pid_t dead = ::fork();
    if (dead == 0) _exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string of_dead = ".orvelin-" + std::to_string(dead) + "-0.tmp";
    // The parent is a living process other than this one, so its file must be kept because the
    // process lives and not merely because the name carries the writer's own number.
    const std::string of_living = ".orvelin-" + std::to_string(::getppid()) + "-0.tmp";
    // The last two names probe the pattern: "x" is no process number, and "notes.tmp" lacks the
    // prefix although its ending matches.
    for (const std::string& name :
         {of_dead, of_living, std::string(".orvelin-x-0.tmp"), std::string("notes.tmp")})
        put(dir_ / name, "left over");
    remove_stale_temporaries(dir_);  // as at start-up, before any save
    EXPECT_FALSE(fs::exists(dir_ / of_dead));
    EXPECT_TRUE(fs::exists(dir_ / of_living));
    // Put back so that the next write has to remove it by itself, without the start-up call.
    put(dir_ / of_dead, "left over");
    write_file_atomically(dir_ / "Orvelin.xlsx", "new");
    EXPECT_EQ(names(), (std::vector<std::string>{of_living, ".orvelin-x-0.tmp", "Orvelin.xlsx",
                                                 "notes.tmp"}));
}

TEST_F(FileIo, InOneSweepScopeAFolderIsSweptByItsFirstWriteOnly) {
    const pid_t dead = ::fork();
    if (dead == 0) _exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path of_dead = dir_ / (".orvelin-" + std::to_string(dead) + "-0.tmp");
    const fs::path other = dir_ / "other";
    fs::create_directory(other);
    put(of_dead, "left over");
    put(other / of_dead.filename(), "left over");
    {
        const OneSweepPerFolder one_sweep;
        const OneSweepPerFolder nested;  // an inner scope changes nothing
        write_file_atomically(dir_ / "a.pdf", "a", Flush::none);
        EXPECT_FALSE(fs::exists(of_dead)) << "the first write sweeps";
        // A fresh leftover in a folder already swept: it survives the write of b.pdf and is still
        // there for the write after the scope.
        put(of_dead, "left over");
        write_file_atomically(dir_ / "b.pdf", "b", Flush::none);
        EXPECT_TRUE(fs::exists(of_dead)) << "later writes into the folder do not";
        // The leftover in the other folder dates from before the scope, so it shows that sweeps
        // are remembered for each folder and not once for the whole scope.
        write_file_atomically(other / "c.pdf", "c", Flush::none);
        EXPECT_FALSE(fs::exists(other / of_dead.filename())) << "another folder is swept";
    }
    write_file_atomically(dir_ / "a.pdf", "a2", Flush::none);
    EXPECT_FALSE(fs::exists(of_dead)) << "outside the scope every write sweeps";
    EXPECT_EQ(read(dir_ / "a.pdf"), "a2");
    EXPECT_EQ(read(dir_ / "b.pdf"), "b");
}

TEST_F(FileIo, AReadOnlyFolderIsNamedInPlainTurkish) {
    const fs::path target = dir_ / "Orvelin.xlsx";
    put(target, "old");
    // Root passes over permission bits, so for root the folder is closed with the immutable flag,
    // and for other users with the mode set below. Both come after the old file is in place.
    test_support::ImmutableGuard guard(dir_);
    if (::geteuid() == 0 && !guard.active()) GTEST_SKIP() << "no immutable flag here";
    if (::geteuid() != 0) fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        write_file_atomically(target, "new");
        ADD_FAILURE() << "saved into a read-only folder";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("klasöre yeni dosya yazılamıyor"), std::string::npos)
            << e.what();
    }
    // Write permission comes back before the fixture removes the folder, which would otherwise
    // fail to delete the file in it.
    if (::geteuid() != 0) fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(read(target), "old");
}

// Both readers: reading whole and mapping whole.
TEST_F(FileIo, ReadingRefusesWhatIsNotARegularFileWithoutBlocking) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
    fs::create_directory(dir_ / "folder");
    put(dir_ / "file", "bytes");
    put(dir_ / "empty", "");
    // Copies the result into a string so that both readers share one signature and one loop; the
    // length is passed because the bytes need not end in a zero.
    auto read_whole = [](const fs::path& p, std::uint64_t limit) -> std::optional<std::string> {
        const auto whole = read_file_whole(p, limit);
        if (!whole) return std::nullopt;
        return std::string(whole->bytes.get(), whole->size);
    };
    auto map_whole = [](const fs::path& p, std::uint64_t limit) -> std::optional<std::string> {
        // The copy is made while the mapping is alive: bytes() only views it, and it is gone when
        // this function returns.
        const auto mapped = map_file_whole(p, limit);
        if (!mapped) return std::nullopt;
        return std::string(mapped->bytes());
    };
    struct Case {
        const char* name;
        const char* words;
    } cases[] = {
        {"pipe", "düzenli bir dosya değil"}, {"folder", "klasör"}, {"missing", "bulunamadı"}};
    for (const auto& reader : {std::function(read_whole), std::function(map_whole)}) {
        for (const Case& c : cases) {
            try {
                (void)reader(dir_ / c.name, 100);
                ADD_FAILURE() << c.name;
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(reader(dir_ / "file", 100), "bytes");
        // Empty is a result and not a missing value. mmap refuses a length of 0, so the mapping
        // reader needs a path of its own for this file.
        EXPECT_EQ(reader(dir_ / "empty", 100), "");
        // "bytes" is 5 long, one over the limit of 4; too large gives no value, while the odd
        // targets above throw.
        EXPECT_FALSE(reader(dir_ / "file", 4)) << "larger than the limit";
    }
    // A mapping outlives its file's name and moves with its owner.
    std::optional<MappedFile> mapped = map_file_whole(dir_ / "file", 100);
    ASSERT_TRUE(mapped);
    fs::remove(dir_ / "file");
    const MappedFile moved = std::move(*mapped);
    EXPECT_EQ(moved.bytes(), "bytes");
    // The source must let go of the mapping when moved from, or two owners would unmap the same
    // memory.
    EXPECT_TRUE(mapped->bytes().empty());
}

// Appending: a missing or empty file gets the header first, an existing one only the bytes,
// each append is with the system at once and on the disk after the sync; odd targets are
// refused unchanged, and a write that fails part-way leaves the file as it was, not with half a
// line.
TEST_F(FileIo, AppendingAddsToTheEndFlushedAndNeverLeavesHalfALine) {
    // One run's log: opened, one line appended and flushed, closed.
    const auto append_flushed = [](const fs::path& log, std::string_view line) {
        AppendFile file(log, "H\n");
        file.append(line);
        file.sync();
    };
    CountingCalls calls;
    set_file_system_calls_for_testing(&calls);
    const fs::path log = dir_ / "log.csv";
    append_flushed(log, "a\n");
    append_flushed(log, "b\n");
    put(dir_ / "empty.csv", "");
    append_flushed(dir_ / "empty.csv", "a\n");
    // At least one flush for each of the three runs; more are allowed, as creating the log may
    // need its own.
    EXPECT_GE(calls.syncs, 3);
    // Or written at once and flushed later.
    calls.syncs = 0;
    {
        AppendFile file(log, "H\n");
        file.append("c\n");
        EXPECT_EQ(calls.syncs, 0);
        EXPECT_EQ(read(log), "H\na\nb\nc\n");
        file.sync();
        EXPECT_EQ(calls.syncs, 1);
    }
    set_file_system_calls_for_testing(nullptr);
    EXPECT_EQ(read(dir_ / "empty.csv"), "H\na\n");

    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
    fs::create_directory(dir_ / "folder");
    for (const char* odd : {"pipe", "folder"}) {
        try {
            // The refusal may come from opening or from appending; the test accepts either.
            AppendFile(dir_ / odd, "H\n").append("x\n");
            ADD_FAILURE() << odd;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(odd), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));

    // A disk that fills after the first few bytes of a line.
    struct FillingDisk final : FileSystemCalls {
        long write(int fd, const void* data, std::size_t size) override {
            // Short writes of 3 bytes: a caller that goes on with the rest of the 12-byte line
            // offers 12, 9 and 6, gets 9 bytes down, and fails on the last 3.
            if (size > 3) return FileSystemCalls::write(fd, data, 3);
            errno = ENOSPC;
            return -1;
        }
    } full;
    set_file_system_calls_for_testing(&full);
    // The log already has content, so no header is due and the failure falls inside the line
    // itself.
    EXPECT_THROW(AppendFile(log, "H\n").append("a long line\n"), FileError);
    set_file_system_calls_for_testing(nullptr);
    EXPECT_EQ(read(log), "H\na\nb\nc\n");
}

// A log held open for a run: a missing or empty file gets the header once, each sync flushes
// the lines so far, and a line whose write fails part-way on the open handle is taken back
// whole, so the next line starts on a clean line.
TEST_F(FileIo, AHeldOpenLogAppendsLineByLineAndTakesBackAHalfLine) {
    struct FillingDisk final : CountingCalls {
        bool full = false;
        long write(int fd, const void* data, std::size_t size) override {
            if (!full) return FileSystemCalls::write(fd, data, size);
            if (size > 3) return FileSystemCalls::write(fd, data, 3);
            errno = ENOSPC;
            return -1;
        }
    } calls;
    set_file_system_calls_for_testing(&calls);
    put(dir_ / "empty.csv", "");
    for (const char* name : {"new.csv", "empty.csv"}) {
        const fs::path log = dir_ / name;
        // Both names share one calls object, so the count starts again for each log.
        calls.syncs = 0;
        {
            AppendFile file(log, "H\n");
            file.append("a\n");
            file.append("b\n");
            file.sync();
            EXPECT_GE(calls.syncs, 1) << name;
            calls.full = true;
            EXPECT_THROW(file.append("a long line\n"), FileError) << name;
            calls.full = false;
            EXPECT_EQ(read(log), "H\na\nb\n") << name;
            // Uses the same handle after the failure. The log is 6 bytes long; if the write
            // position stayed at 15, behind the 9 bytes taken back, this line would follow a gap
            // of zero bytes.
            file.append("c\n");
        }
        EXPECT_EQ(read(log), "H\na\nb\nc\n") << name;
    }
    set_file_system_calls_for_testing(nullptr);
}

TEST(SystemErrorText, CommonCausesInTurkishTheRestKeepTheSystemText) {
    // Ten errno values give eight texts: EACCES and EPERM share one, as do ENOSPC and EDQUOT.
    const std::pair<int, const char*> cases[] = {
        {EACCES, "izin yok"},
        {EPERM, "izin yok"},
        {EROFS, "dosya sistemi salt okunur"},
        {ENOSPC, "diskte yer kalmadı"},
        {EDQUOT, "diskte yer kalmadı"},
        {ENOENT, "bulunamadı"},
        {ENOTDIR, "yoldaki bir ad klasör değil"},
        {EFBIG, "dosya boyutu sınırı aşıldı"},
        {EBUSY, "dosya başka bir programda açık"},
        {EIO, "sistem hatası (Input/output error)"},
    };
    for (const auto& [err, words] : cases) EXPECT_EQ(system_error_text(err), words) << err;
}

}  // namespace
}  // namespace orvelin
