/*
 * Checks that ForkJoin and BackgroundTask bring a thrown value of whatever type back to the
 * caller, and what both do when a thread cannot be started. ThrowCases pairs a throw with a test
 * of the result: the throw is raised inside a task, comes back as an exception_ptr and goes to its
 * `recognise`. ScopedThreadStartLimit plays the refusing system and counts the refusals, so it has
 * to be alive around the calls under test and gone before a case that expects free starts.
 */
#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>
#include <stdexcept>
#include <string>

#include "platform/system/Threads.h"

using namespace kf;

namespace {

struct PlainValue {  // not derived from std::exception
  int code;
};

// One way to throw, and a check that what came back is that throw.
struct ThrowCase {
  const char* name;
  std::function<void()> raise;
  std::function<bool(std::exception_ptr)> recognise;
};

// Rethrows `p` to get at its type; anything but an E lands in the bare catch and gives false. `p`
// must not be null, as rethrowing null is undefined, so the tests assert it first.
template <typename E, typename Check>
bool Is(std::exception_ptr p, Check check) {
  try {
    std::rethrow_exception(p);
  } catch (const E& e) {
    return check(e);
  } catch (...) {
  }
  return false;
}

std::vector<ThrowCase> ThrowCases() {
  return {
      {"runtime_error", [] { throw std::runtime_error("disk"); },
       [](std::exception_ptr p) { return Is<std::runtime_error>(p, [](auto& e) { return std::string(e.what()) == "disk"; }); }},
      {"bad_alloc", [] { throw std::bad_alloc(); },
       [](std::exception_ptr p) { return Is<std::bad_alloc>(p, [](auto&) { return true; }); }},
      {"QString", [] { throw QStringLiteral("row 12"); },
       [](std::exception_ptr p) { return Is<QString>(p, [](auto& e) { return e == QStringLiteral("row 12"); }); }},
      {"int", [] { throw 42; }, [](std::exception_ptr p) { return Is<int>(p, [](int e) { return e == 42; }); }},
      {"plain struct", [] { throw PlainValue{7}; },
       [](std::exception_ptr p) { return Is<PlainValue>(p, [](auto& e) { return e.code == 7; }); }},
  };
}

std::exception_ptr Caught(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace

// A task that throws, on the calling thread or on one of the others, hands its exception to the
// caller once every task has ended, with every start allowed and with some refused.
TEST(ForkJoin, EveryExceptionComesBackAfterAllTasksEnded) {
  constexpr int kTasks = 5;
  for (const ThrowCase& c : ThrowCases()) {
    for (int thrower : {0, 3}) {
      for (int allowed : {-1, 0, 2}) {
        std::optional<ScopedThreadStartLimit> limit;
        if (allowed >= 0) limit.emplace(allowed);
        std::atomic<int> ran{0};
        const std::exception_ptr p = Caught([&] {
          ForkJoin(kTasks, [&](int i) {
            // Counted before the throw, so the throwing task is in the total too.
            ++ran;
            if (i == thrower) c.raise();
          });
        });
        const std::string where = std::string(c.name) + " from task " + std::to_string(thrower) + ", starts allowed " +
                                  std::to_string(allowed);
        ASSERT_TRUE(p) << where;
        EXPECT_TRUE(c.recognise(p)) << where;
        EXPECT_EQ(ran.load(), kTasks) << where;
        if (limit) {
          // The caller takes one of the five tasks, so four starts are tried: 0 allowed gives 4
          // refused, 2 allowed gives 2.
          EXPECT_EQ(limit->refused(), kTasks - 1 - allowed) << where;
        }
      }
    }
  }
}

// Refused starts cost only time: every task runs once, on the calling thread when it must.
TEST(ForkJoin, RefusedStartsRunOnTheCallingThread) {
  for (int allowed : {0, 1, 3, 10}) {
    ScopedThreadStartLimit limit(allowed);
    std::vector<int> runs(6, 0);
    std::vector<std::thread::id> ids(6);
    ForkJoin(6, [&](int i) {
      // Each task writes its own element, so no lock is needed.
      ++runs[size_t(i)];
      ids[size_t(i)] = std::this_thread::get_id();
    });
    EXPECT_EQ(runs, std::vector<int>(6, 1)) << allowed;
    int here = 0;
    for (const std::thread::id& id : ids) here += id == std::this_thread::get_id();
    // Six tasks try five starts: with 3 allowed, 2 are refused and the caller runs 3 tasks; with
    // 10 allowed it still runs 1.
    EXPECT_EQ(here, 1 + std::max(0, 5 - allowed)) << allowed;
    EXPECT_EQ(limit.refused(), std::max(0, 5 - allowed)) << allowed;
  }
}

TEST(BackgroundTask, CarriesItsExceptionAndSaysWhenItCouldNotStart) {
  for (const ThrowCase& c : ThrowCases()) {
    BackgroundTask task(c.raise);
    ASSERT_TRUE(task.started()) << c.name;
    const std::exception_ptr p = task.wait();
    ASSERT_TRUE(p) << c.name;
    EXPECT_TRUE(c.recognise(p)) << c.name;
  }
  std::atomic<bool> ran{false};
  BackgroundTask fine([&] { ran = true; });
  EXPECT_FALSE(fine.wait());
  EXPECT_TRUE(ran);

  ScopedThreadStartLimit none(0);
  bool refusedRan = false;
  BackgroundTask refused([&] { refusedRan = true; });
  EXPECT_FALSE(refused.started());
  // Null here as after a clean end, so started() is what tells the two apart.
  EXPECT_FALSE(refused.wait());
  EXPECT_FALSE(refusedRan);
  EXPECT_EQ(none.refused(), 1);
}
