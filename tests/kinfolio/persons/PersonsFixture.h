// The main window over a small database made for the case, with the person list's editing as the
// persons tab's openers do it.
#pragma once
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/shell/MainWindow.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {

class PersonsDatabaseTest : public DatabaseWindowsTest {
 protected:
  using Values = db::test::Values;

  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    PS.navigation.LocateCaseInsensitive = true;
  }

  // Makes and opens a database with these rows; the list then stands on its first person.
  void Open(const QString& name, std::initializer_list<Values> persons, std::initializer_list<Values> families = {},
            const QVector<db::Row>& media = {}, std::initializer_list<Values> sources = {}) {
    const QString path = CreateDatabase(
        name, {{LogicalTable::Persons, persons}, {LogicalTable::Families, families}, {LogicalTable::Sources, sources}});
    AddRows(name, LogicalTable::Multimedia, media);
    OpenDescriptor(path);
    ASSERT_TRUE(PS.database.DatabaseOpen);
  }

  void Select(int id) {
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), id, false)) << id;
    Form1->ShowPedigree();
  }

  // A field of the PERSONS table as stored (not as the list shows it).
  QVariant Stored(int personId, const char* field) {
    db::Query q;
    q.Reopen({QStringLiteral("select %1 from PERSONS where Person_id = %2").arg(QLatin1String(field)).arg(personId)});
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
  }
  int Count(const char* table, const QString& where = QString()) {
    db::Query q;
    q.Reopen({QStringLiteral("select count(*) from %1 %2").arg(QLatin1String(table), where)});
    return q.Fields(0).AsInteger();
  }
};

}  // namespace kf::test
