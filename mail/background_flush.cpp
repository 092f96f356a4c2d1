/*
 * One worker thread sleeps until asked_ is set, syncs the file and clears asked_ again, which
 * releases wait(). The mutex guards both flags and the stored failure. The one condition variable
 * signals in both directions.
 */
#include "mail/background_flush.h"

#include <utility>

namespace orvelin::mail {

BackgroundFlush::BackgroundFlush(AppendFile& file) : file_(file), thread_([this] { run(); }) {}

BackgroundFlush::~BackgroundFlush() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundFlush::start() {
    {
        std::lock_guard lock(mutex_);
        asked_ = true;
    }
    changed_.notify_all();
}

void BackgroundFlush::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !asked_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void BackgroundFlush::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return asked_ || stopping_; });
        // asked_ decides before stopping_, so a flush requested just before destruction still
        // runs.
        if (!asked_) return;  // stopping, with nothing left to flush
        // Unlocked during the sync, so that the destructor can set stopping_ without waiting for
        // the disk.
        lock.unlock();
        std::exception_ptr failure;
        try {
            file_.sync();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        asked_ = false;
        changed_.notify_all();
    }
}

}  // namespace orvelin::mail
