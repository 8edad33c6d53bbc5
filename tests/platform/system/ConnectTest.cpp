// kf::Connect in the libraries without windows: a slot's exception goes to the reporter installed (the
// error box, once GuardedApplication is made), or to a warning when there is none; either way the
// signal's other slots run and the code that emitted it goes on.
#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/system/Connect.h"

namespace {

QStringList g_reported;
void Record() {
  try {
    throw;
  } catch (const std::exception& e) {
    g_reported << QString::fromUtf8(e.what());
  }
}

QStringList g_warnings;
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) g_warnings << text;
}

// Restores the reporter and the message handler that a test replaced.
struct Restore {
  kf::SlotExceptionReporter reporter;
  QtMessageHandler handler = nullptr;
  ~Restore() {
    kf::SetSlotExceptionReporter(reporter);
    if (handler) qInstallMessageHandler(handler);
  }
};

}  // namespace

TEST(GuardedConnect, ASlotsExceptionIsReportedAndTheOtherSlotsRun) {
  for (const bool withReporter : {true, false}) {
    SCOPED_TRACE(withReporter ? "a reporter installed" : "no reporter");
    g_reported.clear();
    g_warnings.clear();
    Restore restore{kf::SetSlotExceptionReporter(withReporter ? &Record : nullptr)};
    if (!withReporter) restore.handler = qInstallMessageHandler(&KeepWarning);
    QObject sender;
    QStringList ran;
    kf::Connect(&sender, &QObject::objectNameChanged, &sender, [&](const QString& name) {
      ran << "first " + name;
      throw std::runtime_error("the table cannot be read");
    });
    kf::Connect(&sender, &QObject::objectNameChanged, [&] { ran << QStringLiteral("second"); });
    sender.setObjectName(QStringLiteral("a"));
    ran << QStringLiteral("after");
    EXPECT_EQ(ran, QStringList({"first a", "second", "after"}));
    EXPECT_EQ(g_reported, withReporter ? QStringList{"the table cannot be read"} : QStringList{});
    EXPECT_EQ(g_warnings, withReporter ? QStringList{} : QStringList{"the table cannot be read"});
  }
}
