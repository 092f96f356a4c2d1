#pragma once
// A file's flush to the disk on a thread of its own, so that the wait for the disk overlaps
// other work (the next message's exchange with the server). The file stays open for the run and
// is flushed through that same handle.

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "common/file_io.h"

namespace orvelin::mail {

class BackgroundFlush {
  public:
    explicit BackgroundFlush(AppendFile& file);  // `file` must outlive this
    // Waits for a flush still running; its failure goes unreported.
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;

    // Starts flushing what was appended to the file so far. Call wait() first, and append
    // nothing before the next wait().
    void start();
    // Waits until the flush started last is done; throws its failure (a FileError) once.
    void wait();

  private:
    void run();

    AppendFile& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false;     // a flush is started and not done
    bool stopping_ = false;  // the thread ends after the flush asked for
    std::exception_ptr failure_;
    std::thread thread_;  // last: it starts once the members above are made
};

}  // namespace orvelin::mail
