// The one way the program runs work on threads of its own: a fork/join over a few tasks, and one
// background task beside the calling thread. Both carry any exception back to the caller and live
// through a thread that the system refuses to start.
#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace kf {

// Runs task(0) ... task(n - 1) and returns once all have ended: task 0 on the calling thread, the
// others on threads of their own. An exception of any type thrown by a task is thrown again here
// after every task has ended (the lowest task's when several throw). A thread the system refuses to
// start costs only time: its task runs on the calling thread after task 0.
void ForkJoin(int n, const std::function<void(int)>& task);

// How many threads a piece of work runs on: the hardware's threads less the `besides` the caller
// keeps busy with other work, at least 1 and at most `most`, the most that the work is worth. Every
// count of threads is taken here; a caller that finds its input too small for threads takes 1 itself.
int WorkerThreads(int most, int besides = 0);

// One task on a thread of its own. started() is false when the system refused the thread: the
// caller then does the work itself or reports it. wait() (or the destructor) joins it; wait()
// gives what the task threw, or null.
class BackgroundTask {
 public:
  BackgroundTask() = default;
  explicit BackgroundTask(std::function<void()> task);
  BackgroundTask(BackgroundTask&&) noexcept = default;
  BackgroundTask& operator=(BackgroundTask&& other) noexcept;
  ~BackgroundTask();

  bool started() const { return thread_.joinable(); }
  std::exception_ptr wait();

 private:
  std::shared_ptr<std::exception_ptr> failure_;
  std::thread thread_;
};

// For tests: while one lives, every thread start after the first `allowed` fails as the system's
// own refusal does (std::system_error).
class ScopedThreadStartLimit {
 public:
  explicit ScopedThreadStartLimit(int allowed);
  ~ScopedThreadStartLimit();
  ScopedThreadStartLimit(const ScopedThreadStartLimit&) = delete;
  ScopedThreadStartLimit& operator=(const ScopedThreadStartLimit&) = delete;
  // Starts refused so far.
  int refused() const;
};

}  // namespace kf
