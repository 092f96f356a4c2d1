#include "mail/background_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <exception>
#include <thread>

namespace orvelin::mail {

void run_beside_event_loop(const std::function<void(const JobContext&)>& job,
                           const std::function<void(int)>& on_report) {
    std::atomic<bool> stop{false};
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        job(JobContext{on_report, stop});
        return;
    }

    QEventLoop loop;
    QObject receiver;  // posted calls still pending when it goes are dropped with it
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    const auto post = [&receiver](std::function<void()> call) {
        QMetaObject::invokeMethod(&receiver, std::move(call), Qt::QueuedConnection);
    };
    const JobContext context{[&](int count) { post([&on_report, count] { on_report(count); }); },
                             stop};
    // A plain thread, not a QThread: it gets no event loop of its own, which the job does not
    // need (its sockets wait with waitFor...), and without one a socket flips no notifiers
    // on and off for every write, each a wake-up call to a loop that never runs.
    std::thread thread([&] {
        try {
            job(context);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        post([&loop] { loop.quit(); });
    });
    loop.exec();
    // The loop also ends when the application is told to quit (the window was closed); the job
    // then stops at its next safe point.
    if (!finished) stop = true;
    thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace orvelin::mail
