// The editor tabs in the real main window, offscreen, over small databases opened by the open
// command.
#pragma once
#include <QAbstractItemModel>
#include <QStringList>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/shell/MainWindow.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {

using db::test::MakeRow;
using db::test::Values;

class RecordsTest : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    PS.navigation.LocateCaseInsensitive = true;
  }

  struct Tables {
    std::initializer_list<Values> persons, families = {}, events = {}, media = {}, sources = {}, repositories = {};
  };

  // Makes and opens a database with these rows; the person list then stands on its first person.
  void Open(const QString& name, const Tables& t) {
    using T = LogicalTable;
    OpenDatabaseWith(name, {{T::Persons, t.persons},
                            {T::Families, t.families},
                            {T::Events, t.events},
                            {T::Multimedia, t.media},
                            {T::Sources, t.sources},
                            {T::Repositories, t.repositories}});
  }

  void SelectPerson(int id) {
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), id, false));
    Form1->ShowPedigree();
  }

  // The texts of one column of a grid's rows.
  static QStringList Column(QAbstractItemView* grid, int column) {
    QStringList out;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; m && r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
    return out;
  }

  // Every value of a field of a dataset, in its order.
  static QStringList Values_(db::DataSet& ds, const char* field) {
    QStringList out;
    const int keep = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(QLatin1String(field)).AsString();
    if (keep > 0) ds.SetRecNo(keep);
    return out;
  }

  QString LastMessage() const { return dialogs->fake.messages.isEmpty() ? QString() : dialogs->fake.messages.last().text; }
};

}  // namespace kf::test
