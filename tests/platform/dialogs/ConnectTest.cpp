// kf::Connect runs each slot under the error boundary: a slot that throws shows its message in the
// error box and the signal's other slots still run; the arguments a slot takes reach it as they would
// through QObject::connect. Errors met inside a paint are shown after it.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include "platform/db/TableFile.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ErrorBoundary.h"

namespace kf {
namespace {

// A sender with a signal that carries arguments, and a receiver with member slots.
class Emitter : public QObject {
  Q_OBJECT
 signals:
  void picked(int index, const QString& text);
};

class Receiver : public QObject {
  Q_OBJECT
 public:
  QStringList calls;
  void Throwing(int index) { throw std::runtime_error("member " + std::to_string(index)); }
  void TakesAll(int index, const QString& text) { calls << QStringLiteral("%1 %2").arg(index).arg(text); }
  void TakesNone() { calls << QStringLiteral("none"); }
};

[[noreturn]] void Throw(const char* kind) {
  const std::string k = kind;
  if (k == "std") throw std::runtime_error("the list cannot be read");
  if (k == "db") throw db::DbError(QStringLiteral("SQL error: no such table: PERSONS"));
  throw 42;
}

TEST(ConnectTest, AThrowingSlotIsShownAndTheNextSlotOfTheSignalStillRuns) {
  struct Case {
    const char* name;
    const char* kind;  // what the first slot throws
    const char* message;
  };
  const Case cases[] = {
      {"std exception", "std", "the list cannot be read"},
      {"engine error", "db", "SQL error: no such table: PERSONS"},
      {"anything else", "other", "Unexpected error"},
  };
  for (const Case& c : cases) {
    ScopedFakeDialogs dialogs;
    QPushButton button;
    QObject context;
    int secondRuns = 0;
    kf::Connect(&button, &QPushButton::clicked, &context, [&c] { Throw(c.kind); });
    kf::Connect(&button, &QPushButton::clicked, &context, [&secondRuns] { ++secondRuns; });
    button.click();  // as a mouse click ends
    EXPECT_EQ(secondRuns, 1) << c.name;
    ASSERT_EQ(dialogs.fake.messages.size(), 1) << c.name;
    EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error) << c.name;
    EXPECT_EQ(dialogs.fake.messages[0].text, QString::fromUtf8(c.message)) << c.name;
    // A click that goes through the message loop as the user's does the same.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(secondRuns, 2) << c.name;
    EXPECT_EQ(dialogs.fake.messages.size(), 2) << c.name;
  }
}

TEST(ConnectTest, EveryFormOfConnectGuardsItsSlotAndPassesTheArgumentsItTakes) {
  struct Case {
    const char* name;
    std::function<void(Emitter&, Receiver&, QStringList& seen)> connect;
    QStringList seen;      // what the slots after the throwing one saw
    QStringList received;  // what the receiver's members saw
    QString error;
  };
  const Case cases[] = {
      {"functor with context, all arguments",
       [](Emitter& e, Receiver& r, QStringList& seen) {
         kf::Connect(&e, &Emitter::picked, &r, [](int, const QString& t) { throw std::runtime_error(t.toStdString()); });
         kf::Connect(&e, &Emitter::picked, &r, [&seen](int i, const QString& t) { seen << QStringLiteral("%1 %2").arg(i).arg(t); });
       },
       {"3 Smith"}, {}, "Smith"},
      {"functor with context, first argument only",
       [](Emitter& e, Receiver& r, QStringList& seen) {
         kf::Connect(&e, &Emitter::picked, &r, [](int i) { throw std::runtime_error(std::to_string(i)); });
         kf::Connect(&e, &Emitter::picked, &r, [&seen](int i) { seen << QString::number(i); });
       },
       {"3"}, {}, "3"},
      {"functor without context",
       [](Emitter& e, Receiver&, QStringList& seen) {
         kf::Connect(&e, &Emitter::picked, [] { throw std::runtime_error("no context"); });
         kf::Connect(&e, &Emitter::picked, [&seen] { seen << QStringLiteral("ran"); });
       },
       {"ran"}, {}, "no context"},
      {"members",
       [](Emitter& e, Receiver& r, QStringList&) {
         kf::Connect(&e, &Emitter::picked, &r, &Receiver::Throwing);
         kf::Connect(&e, &Emitter::picked, &r, &Receiver::TakesAll);
         kf::Connect(&e, &Emitter::picked, &r, &Receiver::TakesNone, Qt::DirectConnection);
       },
       {}, {"3 Smith", "none"}, "member 3"},
      {"queued connection",
       [](Emitter& e, Receiver& r, QStringList& seen) {
         kf::Connect(&e, &Emitter::picked, &r, [](int) { throw std::runtime_error("queued"); }, Qt::QueuedConnection);
         kf::Connect(&e, &Emitter::picked, &r, [&seen](int i, const QString& t) { seen << QStringLiteral("%1 %2").arg(i).arg(t); },
                     Qt::QueuedConnection);
       },
       {"3 Smith"}, {}, "queued"},
  };
  for (const Case& c : cases) {
    ScopedFakeDialogs dialogs;
    Emitter emitter;
    Receiver receiver;
    QStringList seen;
    c.connect(emitter, receiver, seen);
    emit emitter.picked(3, QStringLiteral("Smith"));
    QCoreApplication::processEvents();  // the queued slots run here
    EXPECT_EQ(seen, c.seen) << c.name;
    EXPECT_EQ(receiver.calls, c.received) << c.name;
    ASSERT_EQ(dialogs.fake.messages.size(), 1) << c.name;
    EXPECT_EQ(dialogs.fake.messages[0].text, c.error) << c.name;
  }
}

TEST(ConnectTest, AConnectionEndsWithItsContext) {
  ScopedFakeDialogs dialogs;
  Emitter emitter;
  int runs = 0;
  {
    QObject context;
    kf::Connect(&emitter, &Emitter::picked, &context, [&runs] { ++runs; });
    emit emitter.picked(1, QString());
  }
  emit emitter.picked(2, QString());
  EXPECT_EQ(runs, 1);
  QMetaObject::Connection c = kf::Connect(&emitter, &Emitter::picked, [&runs] { ++runs; });
  EXPECT_TRUE(QObject::disconnect(c));
  emit emitter.picked(3, QString());
  EXPECT_EQ(runs, 1);
}

TEST(ErrorBoundaryTest, AnErrorMetInsideAPaintIsShownOnceAfterIt) {
  ScopedFakeDialogs dialogs;
  for (int i = 0; i < 3; ++i) {
    try {
      Throw("db");
    } catch (...) {
      ShowCurrentExceptionLater();
    }
  }
  try {
    Throw("std");
  } catch (...) {
    ShowCurrentExceptionLater();
  }
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());  // nothing is shown where the error happened
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.fake.messages.size(), 2);
  EXPECT_EQ(dialogs.fake.messages[0].text, QStringLiteral("SQL error: no such table: PERSONS"));
  EXPECT_EQ(dialogs.fake.messages[1].text, QStringLiteral("the list cannot be read"));
  // Once shown, the same error met again is shown again.
  try {
    Throw("db");
  } catch (...) {
    ShowCurrentExceptionLater();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.fake.messages.size(), 3);
}

}  // namespace
}  // namespace kf

#include "ConnectTest.moc"
