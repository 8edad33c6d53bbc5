#include "platform/system/Connect.h"

#include <QtGlobal>

#include <atomic>
#include <exception>

namespace kf {

namespace {

std::atomic<SlotExceptionReporter> g_reporter{nullptr};

// Without a reporter (a program without windows): the exception's message as a warning.
void WarnCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  } catch (...) {
    qWarning("Unexpected error");
  }
}

}  // namespace

void ReportSlotException() {
  if (const SlotExceptionReporter report = g_reporter.load()) {
    report();
  } else {
    WarnCurrentException();
  }
}

SlotExceptionReporter SetSlotExceptionReporter(SlotExceptionReporter report) { return g_reporter.exchange(report); }

}  // namespace kf
