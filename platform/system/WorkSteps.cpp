/*
 * Counts work steps in an atomic counter shared by all threads and kills the process when the
 * chosen number comes up.
 */
#include "platform/system/WorkSteps.h"

#include <atomic>
#include <csignal>

namespace kf {

namespace {

std::atomic<qint64> g_steps{0};
std::atomic<qint64> g_killAt{-1};

}  // namespace

void WorkStep() {
  // fetch_add gives the count before the addition, so the first step is number 0 and -1 matches
  // none.
  const qint64 step = g_steps.fetch_add(1, std::memory_order_relaxed);
  if (step == g_killAt.load(std::memory_order_relaxed)) std::raise(SIGKILL);
}

void SetKillAtWorkStep(qint64 step) { g_killAt.store(step); }

qint64 WorkStepsTaken() { return g_steps.load(); }

}  // namespace kf
