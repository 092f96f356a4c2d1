#pragma once
// A long job on a thread of its own while the window's event loop keeps going, so the window
// answers clicks and redraws; the job talks to the window only through report().

#include <atomic>
#include <functional>

namespace orvelin::mail {

// What a job is given: report(k) asks for on_report(k) to run on the calling thread (it may be
// called from the job's thread at any time; k is passed along, so the calling thread sees the
// count as it was when reported, not as it is when the call arrives), and `stop` turns true when
// the application is closing and the job should end as soon as it safely can.
struct JobContext {
    std::function<void(int)> report;
    const std::atomic<bool>& stop;
};

// Runs `job` on its own thread and returns when it has ended, rethrowing what it threw.
// Meanwhile the calling thread's event loop runs and on_report runs there for each report().
// Without a Qt application on the calling thread, job runs right here and report() calls
// on_report directly.
void run_beside_event_loop(const std::function<void(const JobContext&)>& job,
                           const std::function<void(int)>& on_report);

}  // namespace orvelin::mail
