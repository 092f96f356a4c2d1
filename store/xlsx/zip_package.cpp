#include "store/xlsx/zip_package.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "common/file_io.h"
#include "store/store_error.h"
#include "store/xlsx/deflated_source.h"
#include "store/xlsx/zip_error_text.h"

namespace orvelin::store::xlsx {

// A decompressor made on first use and freed with its owner, which lives for one open or one
// table read, and the buffer that the compressed bytes of each entry pass through.
class Inflater {
  public:
    Inflater() = default;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() {
        if (decompressor_ != nullptr) libdeflate_free_decompressor(decompressor_);
    }
    libdeflate_decompressor* get() {
        if (decompressor_ == nullptr) decompressor_ = libdeflate_alloc_decompressor();
        if (decompressor_ == nullptr) throw std::bad_alloc();
        return decompressor_;
    }
    // Room for `size` compressed bytes; what it held before is gone.
    char* input(std::size_t size) {
        if (size > input_.capacity()) input_ = PartBytes::for_overwrite(size);
        return input_.data();
    }

  private:
    libdeflate_decompressor* decompressor_ = nullptr;
    PartBytes input_;
};

namespace {

std::string where(const std::filesystem::path& path) { return ": " + path.string(); }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

[[noreturn]] void open_failed(const std::filesystem::path& path, int code) {
    // Only a failed open needs to know what is at the path, for its message.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) throw StoreError("Dosya bulunamadı" + where(path));
    if (std::filesystem::is_directory(status))
        throw StoreError("Dosya değil, bir klasör" + where(path));
    const std::string reason = zip_error_words(code);
    if (code == ZIP_ER_NOENT) throw StoreError("Dosya bulunamadı" + where(path));
    if (code == ZIP_ER_NOZIP)
        throw StoreError("Dosya bir Excel çalışma kitabı (xlsx) değil ya da yarım kalmış" +
                         where(path));
    if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
        throw StoreError("Dosya okunamadı (" + reason + ")" + where(path));
    throw StoreError("Dosya bozuk (" + reason + ")" + where(path));
}

// Files up to this size are read whole and opened from memory.
constexpr std::uint64_t max_in_memory = 64ull << 20;

// Opens a regular file of moderate size from a copy in memory: libzip reading the file itself
// seeks and refills a stdio buffer for every header, which costs more than the read of the whole
// file, and the copy is one picture of the file even if it is replaced meanwhile. nullptr when
// the file is too large or empty; the caller then opens the path and libzip names the trouble.
// Anything but a regular file is refused here, before libzip could block on a named pipe.
zip_t* open_in_memory(const std::filesystem::path& path) {
    std::optional<WholeFile> file;
    try {
        file = read_file_whole(path, max_in_memory);
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
    if (!file || file->size == 0) return nullptr;
    const std::size_t size = file->size;
    // libzip frees the bytes with the archive.
    auto& bytes = file->bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.get(), size, 1, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return nullptr;
    }
    bytes.release();
    zip_t* za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (za == nullptr) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        open_failed(path, code);
    }
    zip_error_fini(&error);
    return za;
}

zip_t* open_archive(const std::filesystem::path& path) {
    if (zip_t* za = open_in_memory(path)) return za;
    int code = 0;
    // libzip takes the name as UTF-8 on Windows, as the system's bytes elsewhere.
    zip_t* za = zip_open(path_text(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (za == nullptr) open_failed(path, code);
    return za;
}

std::string part_error(const std::string& name, const std::string& what,
                       const std::filesystem::path& path) {
    return "Dosyadaki '" + name + "' bölümü " + what + where(path);
}

zip_file_t* open_entry(zip_t* za, zip_uint64_t index, zip_flags_t flags, const std::string& name,
                       const std::filesystem::path& path) {
    zip_file_t* file = zip_fopen_index(za, index, flags);
    if (file == nullptr)
        throw StoreError(
            part_error(name, "açılamadı (" + zip_error_words(zip_get_error(za)) + ")", path));
    return file;
}

// Reads an entry through libzip's own inflate and CRC check, counting the real bytes: the
// declared size is not enforced by the zip library, so a damaged or hostile entry could
// otherwise inflate without bound.
PartBytes stream_entry(zip_t* za, zip_uint64_t index, const zip_stat_t& st, const std::string& name,
                       const std::filesystem::path& path) {
    zip_file_t* file = open_entry(za, index, 0, name, path);
    const auto size = static_cast<std::size_t>(st.size);
    PartBytes data = PartBytes::for_overwrite(size, PartBytes::room_for(size));
    std::uint64_t got = 0;
    char spill[1];
    while (true) {
        zip_int64_t n = 0;
        if (got < st.size) {
            n = zip_fread(file, data.data() + got, st.size - got);
        } else {
            n = zip_fread(file, spill, 1);  // must be at its end now
        }
        if (n < 0) {
            std::string reason = zip_error_words(zip_file_get_error(file));
            zip_fclose(file);
            throw StoreError(part_error(name, "bozuk (" + reason + ")", path));
        }
        if (n == 0) break;
        if (got >= st.size) {
            zip_fclose(file);
            throw StoreError(
                part_error(name, "bildirilen boyutundan büyük çıktı (bozuk dosya)", path));
        }
        got += static_cast<std::uint64_t>(n);
    }
    const int closed = zip_fclose(file);
    if (closed != 0 || got != st.size)
        throw StoreError(part_error(name, "bozuk ya da eksik", path));
    return data;
}

// A plain deflated entry of a believable compressed size: those are inflated whole (libzip's
// streaming inflate and zlib's CRC cost most of a table read). Anything else streams.
bool inflates_whole(const zip_stat_t& st) {
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                    ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    // Deflate never needs much more room than the data itself (stored blocks add 5 bytes in
    // 64 KiB); a larger entry is left to the general path rather than read into memory.
    return (st.valid & needed) == needed && st.comp_method == ZIP_CM_DEFLATE &&
           st.encryption_method == ZIP_EM_NONE && st.comp_size <= st.size + st.size / 8 + 1024;
}

// Reads the compressed bytes as stored, inflates them at once into a buffer of the declared
// size and checks the CRC of the central directory.
PartBytes inflate_entry(zip_t* za, zip_uint64_t index, const zip_stat_t& st,
                        const std::string& name, const std::filesystem::path& path,
                        Inflater& inflater) {
    zip_file_t* file = open_entry(za, index, ZIP_FL_COMPRESSED, name, path);
    const auto packed_size = static_cast<std::size_t>(st.comp_size);
    char* packed = inflater.input(packed_size);
    std::uint64_t got = 0;
    zip_int64_t n = 0;
    while (got < st.comp_size && (n = zip_fread(file, packed + got, st.comp_size - got)) > 0)
        got += static_cast<std::uint64_t>(n);
    char spill[1];
    if (n >= 0 && got == st.comp_size) n = zip_fread(file, spill, 1);  // must be at its end now
    if (n != 0 || got != st.comp_size) {
        std::string reason = n < 0 ? zip_error_words(zip_file_get_error(file)) : "eksik";
        zip_fclose(file);
        throw StoreError(part_error(name, "bozuk (" + reason + ")", path));
    }
    if (zip_fclose(file) != 0) throw StoreError(part_error(name, "bozuk ya da eksik", path));

    const auto size = static_cast<std::size_t>(st.size);
    PartBytes data = PartBytes::for_overwrite(size, PartBytes::room_for(size));
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress(
        inflater.get(), packed, packed_size, data.data(), data.size(), &produced);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
        throw StoreError(part_error(name, "bildirilen boyutundan büyük çıktı (bozuk dosya)", path));
    if (result != LIBDEFLATE_SUCCESS)
        throw StoreError(part_error(name, "bozuk (sıkıştırılmış veri okunamadı)", path));
    if (produced != data.size()) throw StoreError(part_error(name, "bozuk ya da eksik", path));
    if (libdeflate_crc32(0, data.data(), data.size()) != st.crc)
        throw StoreError(part_error(name, "bozuk (sağlama değeri tutmuyor)", path));
    return data;
}

// Reads one entry within the limits, adding its size to `total`.
PartBytes read_entry(zip_t* za, zip_uint64_t index, const std::string& name,
                     const std::filesystem::path& path, const ZipLimits& limits,
                     std::uint64_t& total, Inflater& inflater) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0)
        throw StoreError(part_error(name, "okunamadı", path));
    if (st.size > limits.max_entry_size || total + st.size > limits.max_total_size) {
        const auto mb = [](std::uint64_t bytes) {
            return std::to_string((bytes + (1 << 20) - 1) >> 20);
        };
        throw StoreError(part_error(
            name,
            "çok büyük: açılınca " + mb(st.size) + " MB tutuyor, bir okumada en çok " +
                mb(std::min(limits.max_entry_size, limits.max_total_size)) + " MB açılabilir",
            path));
    }
    PartBytes data = inflates_whole(st) ? inflate_entry(za, index, st, name, path, inflater)
                                        : stream_entry(za, index, st, name, path);
    total += data.size();
    return data;
}

struct ArchiveCloser {
    void operator()(zip_t* za) const {
        if (za != nullptr) zip_discard(za);
    }
};

}  // namespace

ZipPackage::ZipPackage() = default;

ZipPackage ZipPackage::open(const std::filesystem::path& path, const ZipLimits& limits) {
    std::unique_ptr<zip_t, ArchiveCloser> za(open_archive(path));
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.max_entries)
        throw StoreError("Dosyada çok fazla bölüm var" + where(path));
    ZipPackage package;
    package.path_ = path;
    package.limits_ = limits;
    package.entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw_name = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), 0);
        if (raw_name == nullptr) throw StoreError("Dosyanın içindekiler okunamadı" + where(path));
        Entry e;
        e.name = raw_name;
        e.source_index = i;
        package.entries_.push_back(std::move(e));
    }
    package.source_ = za.release();
    return package;
}

void ZipPackage::read_all() {
    for (Entry& e : entries_)
        if (!e.removed && e.state == State::unread) loaded(e);
}

const PartBytes& ZipPackage::loaded(Entry& e) const {
    if (e.state == State::unread) {
        if (inflater_ == nullptr) inflater_ = std::make_unique<Inflater>();
        e.data = read_entry(source_, static_cast<zip_uint64_t>(e.source_index), e.name, path_,
                            limits_, inflated_, *inflater_);
        e.state = State::loaded;
    }
    return e.data;
}

ZipPackage::ZipPackage(ZipPackage&& other) noexcept
    : path_(std::move(other.path_)),
      limits_(other.limits_),
      source_(std::exchange(other.source_, nullptr)),
      entries_(std::move(other.entries_)),
      inflater_(std::move(other.inflater_)),
      inflated_(other.inflated_),
      changed_(other.changed_) {}

ZipPackage& ZipPackage::operator=(ZipPackage&& other) noexcept {
    if (this != &other) {
        if (source_ != nullptr) zip_discard(source_);
        path_ = std::move(other.path_);
        limits_ = other.limits_;
        source_ = std::exchange(other.source_, nullptr);
        entries_ = std::move(other.entries_);
        inflater_ = std::move(other.inflater_);
        inflated_ = other.inflated_;
        changed_ = other.changed_;
    }
    return *this;
}

ZipPackage::~ZipPackage() {
    if (source_ != nullptr) zip_discard(source_);
}

ZipPackage::Entry* ZipPackage::entry(const std::string& name) const {
    for (auto& e : entries_)
        if (!e.removed && e.name == name) return &e;
    for (auto& e : entries_)
        if (!e.removed && same_ignoring_case(e.name, name)) return &e;
    return nullptr;
}

std::optional<std::string> ZipPackage::find_name(const std::string& name) const {
    const Entry* e = entry(name);
    if (e == nullptr) return std::nullopt;
    return e->name;
}

const PartBytes* ZipPackage::find(const std::string& name) const {
    Entry* e = entry(name);
    if (e == nullptr || e->state == State::taken) return nullptr;
    return &loaded(*e);
}

const PartBytes& ZipPackage::data(const std::string& name) const {
    const PartBytes* found = find(name);
    if (found == nullptr) throw StoreError("Dosyada '" + name + "' bölümü yok" + where(path_));
    return *found;
}

PartBytes ZipPackage::take(const std::string& name) {
    data(name);  // inflated now if it was not yet, or the error
    Entry* e = entry(name);
    e->state = State::taken;
    return std::move(e->data);
}

void ZipPackage::put(const std::string& name, PartBytes data) {
    Entry* e = entry(name);
    if (e == nullptr) {
        entries_.push_back(Entry{});
        e = &entries_.back();
        e->name = name;
    }
    e->data = std::move(data);
    e->state = State::loaded;
    e->replaced = true;
    changed_ = true;
}

std::vector<std::string> ZipPackage::names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (!e.removed) out.push_back(e.name);
    return out;
}

void ZipPackage::remove(const std::string& name) {
    if (Entry* e = entry(name)) {
        e->removed = true;
        changed_ = true;
    }
}

namespace {

struct OutputArchive {
    zip_source_t* buffer = nullptr;
    zip_t* za = nullptr;
    Deflater deflater;

    OutputArchive() {
        zip_error_t error;
        zip_error_init(&error);
        buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (buffer == nullptr) fail(&error);
        zip_source_keep(buffer);
        za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        if (za == nullptr) fail(&error);
        zip_error_fini(&error);
    }
    ~OutputArchive() {
        if (za != nullptr) zip_discard(za);
        if (buffer != nullptr) zip_source_free(buffer);
    }
    [[noreturn]] static void fail(zip_error_t* error) {
        std::string reason = zip_error_words(error);
        zip_error_fini(error);
        throw StoreError("Çalışma kitabı paketlenemedi (" + reason + ")");
    }
    [[noreturn]] void fail_archive() {
        throw StoreError("Çalışma kitabı paketlenemedi (" + zip_error_words(zip_get_error(za)) +
                         ")");
    }

    void add(const std::string& name, zip_source_t* source) {
        if (zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            fail_archive();
        }
    }
    void add_data(const std::string& name, std::string_view data) {
        zip_source_t* source = deflated_source(za, data, deflater);
        if (source == nullptr) fail_archive();
        add(name, source);
    }

    std::string finish() {
        if (zip_get_num_entries(za, 0) <= 0) throw StoreError("Boş paket yazılmaz");
        if (zip_close(za) != 0) fail_archive();
        za = nullptr;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(buffer, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 ||
            zip_source_open(buffer) != 0)
            throw StoreError("Çalışma kitabı paketlenemedi");
        // Read in one piece into a string of the archive's size, no larger.
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(st.size));
        char chunk[1 << 16];
        zip_int64_t n = 0;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, static_cast<std::size_t>(n));
        zip_source_close(buffer);
        if (n < 0) throw StoreError("Çalışma kitabı paketlenemedi");
        return bytes;
    }
};

}  // namespace

std::string ZipPackage::archive_bytes(
    const std::map<std::string, std::string_view>& updates) const {
    OutputArchive out;
    std::vector<std::size_t> sizes;
    for (const auto& [name, data] : updates) sizes.push_back(data.size());
    for (const auto& e : entries_)
        if (!e.removed && !updates.count(e.name) && (e.replaced || e.source_index < 0))
            sizes.push_back(e.data.size());
    out.deflater.reserve(sizes);
    std::map<std::string, bool> used;
    for (const auto& e : entries_) {
        if (e.removed) continue;
        if (const auto it = updates.find(e.name); it != updates.end()) {
            out.add_data(e.name, it->second);
            used[e.name] = true;
        } else if (e.replaced || e.source_index < 0) {
            out.add_data(e.name, e.data);
        } else {
            // Whole-entry zip sources hand over the compressed bytes as they are.
            zip_source_t* source = zip_source_zip(
                out.za, source_, static_cast<zip_uint64_t>(e.source_index), 0, 0, -1);
            if (source == nullptr) out.fail_archive();
            out.add(e.name, source);
        }
    }
    for (const auto& [name, data] : updates)
        if (!used.count(name)) out.add_data(name, data);
    return out.finish();
}

std::string make_archive(const std::vector<std::pair<std::string, std::string>>& parts) {
    OutputArchive out;
    std::vector<std::size_t> sizes;
    for (const auto& [name, data] : parts) sizes.push_back(data.size());
    out.deflater.reserve(sizes);
    for (const auto& [name, data] : parts) out.add_data(name, data);
    return out.finish();
}

}  // namespace orvelin::store::xlsx
