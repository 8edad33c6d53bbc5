// The error boundary of the application object and of the bound edits: an error in a handler is shown
// in the error box and the program goes on; a value a field refuses is reported and not stored.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <stdexcept>

#include "platform/db/Table.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dbaware/DataControls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "tests/platform/db/Fixture.h"

namespace kf::db::test {
namespace {

using T = LogicalTable;

TEST(ErrorBoundary, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
  ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
  ScopedFakeDialogs dialogs;
  QPushButton button;
  int clicks = 0;
  bool fail = true;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    ++clicks;
    if (fail) throw DbError(QStringLiteral("Table Smith_P.db: file is locked"));
  });
  button.resize(80, 24);
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(dialogs.fake.messages[0].text, "Table Smith_P.db: file is locked");

  // Any other exception too; and the button still works afterwards.
  QObject::disconnect(&button, nullptr, nullptr, nullptr);
  QObject::connect(&button, &QPushButton::clicked, [&] {
    ++clicks;
    if (fail) throw std::out_of_range("index 9 past the end");
  });
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(dialogs.fake.messages.size(), 2);
  EXPECT_EQ(dialogs.fake.messages[1].text, "index 9 past the end");
  fail = false;
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(dialogs.fake.messages.size(), 2);

  EXPECT_FALSE(RunGuarded([] { throw DbError(QStringLiteral("é refused")); }));
  EXPECT_EQ(dialogs.fake.messages.last().text, QString::fromUtf8("é refused"));
  EXPECT_TRUE(RunGuarded([] {}));
}

TEST(ErrorBoundary, ABoundEditReportsARefusedValueAndKeepsTheOldOne) {
  FixtureDb db;
  Table persons(nullptr, &db.session);
  persons.SetLogicalName(LogicalTableName(T::Persons));
  persons.SetDatabaseName(QDir::tempPath() + QStringLiteral("/kf-fixture"));
  persons.SetTableName(QStringLiteral("Smith_P"));
  persons.Open();
  ASSERT_TRUE(persons.Locate(QStringLiteral("Person_id"), 3, false));
  DataSource source(&persons);
  DBEdit famc, given;
  famc.setDataField(QStringLiteral("Famc"));
  given.setDataField(QStringLiteral("Given"));
  BindField(&famc, &source);
  BindField(&given, &source);
  ASSERT_EQ(famc.text(), "1");

  ScopedFakeDialogs dialogs;
  famc.show();
  famc.setFocus();
  famc.end(false);
  QTest::keyClicks(&famc, "x");
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(dialogs.fake.messages[0].text.contains("Famc")) << dialogs.fake.messages[0].text.toStdString();
  EXPECT_EQ(famc.text(), "1");
  EXPECT_EQ(persons.State(), DataSetState::Browse);
  EXPECT_EQ(persons.FieldByName(QStringLiteral("Famc")).AsInteger(), 1);

  // A number is taken, and a text field takes letters.
  QTest::keyClicks(&famc, "2");
  EXPECT_EQ(persons.FieldByName(QStringLiteral("Famc")).AsInteger(), 12);
  EXPECT_EQ(famc.text(), "12");  // the key that starts the edit stays in the widget
  // A bound edit shows its text from the start: the user goes to its end to add a letter there.
  EXPECT_EQ(given.cursorPosition(), 0);
  given.end(false);
  QTest::keyClicks(&given, "e");
  EXPECT_EQ(given.text(), "Alicee");
  persons.Post();
  EXPECT_EQ(persons.FieldByName(QStringLiteral("Given")).AsString(), "Alicee");
  EXPECT_EQ(persons.FieldByName(QStringLiteral("Famc")).AsInteger(), 12);
  EXPECT_EQ(dialogs.fake.messages.size(), 1);
}

}  // namespace
}  // namespace kf::db::test
