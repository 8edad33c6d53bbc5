/*
 * Runs tasks on threads and brings their exceptions back to the thread that waits for them. Both
 * ways of running work get their threads from one start function, which also applies the limit a
 * test may set through two atomic counters. A refused start arrives there as an exception: the
 * fork/join then runs the task on the caller, while a background task is left not started.
 */
#include "platform/system/Threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace kf {
namespace {

// The starts a test still allows (negative: no limit), and the starts refused meanwhile.
std::atomic<int> g_startsAllowed{-1};
std::atomic<int> g_startsRefused{0};

std::thread Start(std::function<void()> body) {
  int allowed = g_startsAllowed.load();
  // A failed exchange reloads `allowed`, so the loop tests the new count again and two threads
  // can't both take the last permitted start.
  while (allowed >= 0) {
    if (allowed == 0) {
      ++g_startsRefused;
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                              "thread start refused");
    }
    if (g_startsAllowed.compare_exchange_weak(allowed, allowed - 1)) break;
  }
  return std::thread(std::move(body));
}

}  // namespace

int WorkerThreads(int most, int besides) {
  const int hardware = int(std::thread::hardware_concurrency());  // 0 when unknown
  // With 8 hardware threads, most 4 and besides 1 this gives min(4, 7) = 4; an unknown count gives
  // min(4, -1), raised to 1.
  return std::max(1, std::min(most, hardware - besides));
}

void ForkJoin(int n, const std::function<void(int)>& task) {
  if (n <= 0) return;
  if (n == 1) {
    task(0);
    return;
  }
  // Each task writes only its own slot, so no lock is needed; the slots are read after the joins.
  std::vector<std::exception_ptr> failures(static_cast<size_t>(n));
  const auto run = [&](int i) {
    try {
      task(i);
    } catch (...) {
      failures[size_t(i)] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::vector<int> onCaller;
  // With the room reserved, push_back can't fail on allocation once a thread has started.
  threads.reserve(size_t(n));
  for (int i = 1; i < n; ++i) {
    try {
      threads.push_back(Start([&run, i] { run(i); }));
    } catch (const std::system_error&) {
      onCaller.push_back(i);
    } catch (const std::bad_alloc&) {
      onCaller.push_back(i);
    }
  }
  run(0);
  for (int i : onCaller) run(i);
  // Every thread must be joined before anything is thrown, because they use `run` and `failures`
  // on this stack frame.
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}

// The thread shares ownership of the exception slot, so this object can be moved while the task
// runs.
BackgroundTask::BackgroundTask(std::function<void()> task) : failure_(std::make_shared<std::exception_ptr>()) {
  try {
    thread_ = Start([failure = failure_, task = std::move(task)] {
      try {
        task();
      } catch (...) {
        *failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept {
  if (this != &other) {
    // Assigning to a std::thread that is still joinable would end the program.
    if (thread_.joinable()) thread_.join();
    thread_ = std::move(other.thread_);
    failure_ = std::move(other.failure_);
  }
  return *this;
}

BackgroundTask::~BackgroundTask() {
  if (thread_.joinable()) thread_.join();
}

std::exception_ptr BackgroundTask::wait() {
  if (thread_.joinable()) thread_.join();
  // The slot is null in a default-constructed or moved-from object.
  return failure_ ? *failure_ : nullptr;
}

ScopedThreadStartLimit::ScopedThreadStartLimit(int allowed) {
  g_startsRefused = 0;
  g_startsAllowed = std::max(0, allowed);
}

ScopedThreadStartLimit::~ScopedThreadStartLimit() { g_startsAllowed = -1; }

int ScopedThreadStartLimit::refused() const { return g_startsRefused.load(); }

}  // namespace kf
