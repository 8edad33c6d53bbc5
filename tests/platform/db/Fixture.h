// A small database of the six Kinfolio tables in memory, loaded into its own session.
#pragma once
#include <QDir>
#include <QString>

#include <initializer_list>
#include <utility>

#include "kinfolio/app/common/TableLayouts.h"
#include "tests/platform/db/MemoryTableFile.h"

namespace kf::db::test {

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

// A row of `schema` with the named fields set (numbers as qint64, texts as QString) and the rest null.
inline Row MakeRow(const TableSchema& schema, Values values) {
  Row row(schema.fields.size());
  for (const auto& [name, value] : values) {
    const int i = schema.indexOf(QString::fromLatin1(name));
    if (i < 0) continue;
    row[i] = value.typeId() == QMetaType::Int ? QVariant(qint64(value.toInt())) : value;
  }
  return row;
}

inline QVector<Row> Rows(LogicalTable t, std::initializer_list<Values> rows) {
  QVector<Row> out;
  for (const Values& v : rows) out << MakeRow(TableLayout(t), v);
  return out;
}

// The folder and base name the fixture's files live under (never touched on disk).
inline QString FixtureBase() { return QDir::tempPath() + QStringLiteral("/kf-fixture/Smith"); }
inline QString FixturePath(LogicalTable t) { return FixtureBase() + TableSuffix(t) + QStringLiteral(".db"); }

// Persons chosen for the text order: a null surname, "Dupont"/"dupont", "Eber" before "Émond".
inline void CreateFixtureFiles(MemoryTableStore& store) {
  using T = LogicalTable;
  store.Create(FixturePath(T::Persons), TableLayout(T::Persons),
               Rows(T::Persons, {
                   {{"Person_id", 7}, {"Surname", "Zola"}, {"Given", "Émile"}, {"Sex", "M"}, {"Birth_date", "1840"},
                    {"Famc", 0}},
                   {{"Person_id", 1}, {"Surname", "Dupont"}, {"Given", "Jean"}, {"Sex", "M"},
                    {"Birth_date", "12 JAN 1850"}, {"Death_date", "1900"}, {"Famc", 0}},
                   {{"Person_id", 2}, {"Surname", "Fabre"}, {"Given", "Anne"}, {"Sex", "F"}, {"Famc", 0}},
                   {{"Person_id", 3}, {"Surname", "dupont"}, {"Given", "Alice"}, {"Sex", "F"}, {"Birth_date", "1875"},
                    {"Famc", 1}, {"Father_id", 1}, {"Mother_id", 2}},
                   {{"Person_id", 4}, {"Surname", "Émond"}, {"Given", "Paul"}, {"Sex", "M"}, {"Birth_date", "1877"},
                    {"Death_date", "1950"}, {"Famc", 1}, {"Father_id", 1}, {"Mother_id", 2}},
                   {{"Person_id", 5}, {"Surname", "Eber"}, {"Given", "Luc"}, {"Sex", "M"}, {"Father_id", 4}},
                   {{"Person_id", 6}, {"Given", "Zoé"}, {"Famc", 0}},
               }));
  store.Create(FixturePath(T::Families), TableLayout(T::Families),
               Rows(T::Families, {{{"Family_id", 1}, {"Husband_id", 1}, {"Wife_id", 2}},
                                  {{"Family_id", 0}, {"Husband_id", 0}, {"Wife_id", 0}},
                                  {{"Family_id", 2}, {"Husband_id", 4}, {"Wife_id", 1}}}));
  store.Create(FixturePath(T::Events), TableLayout(T::Events),
               Rows(T::Events, {{{"Person_id", 3}, {"Event", "BIRT"}, {"Date_ev", "1875"}},
                                {{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1870"}, {"Spouse", 2}},
                                {{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "12 JAN 1850"}},
                                {{"Person_id", 4}, {"Event", "DIV"}, {"Spouse", 1}, {"Note", "long note"}},
                                {{"Person_id", 2}, {"Event", "DEAT"}, {"Place", "Lyon"}}}));
  store.Create(FixturePath(T::Multimedia), TableLayout(T::Multimedia),
               Rows(T::Multimedia, {{{"Person_id", 1}, {"Form", "jpg"}, {"File_name", "/p/jean.jpg"}},
                                    {{"Person_id", 3}, {"Form", "jpg"}}}));
  store.Create(FixturePath(T::Sources), TableLayout(T::Sources));
  store.Create(FixturePath(T::Repositories), TableLayout(T::Repositories),
               Rows(T::Repositories, {{{"Repository_id", 3}, {"Name", "Archives"}}}));
}

// Makes the tables in memory with these rows and attaches them to the session under their logical
// names.
inline void AttachTables(MemoryTableStore& store, Session& session,
                         std::initializer_list<std::pair<LogicalTable, QVector<Row>>> tables) {
  for (const auto& [t, rows] : tables) store.Create(FixturePath(t), TableLayout(t), rows);
  session.SetTableOpener(store.Opener());
  for (const auto& [t, rows] : tables) session.Attach(LogicalTableName(t), FixturePath(t));
}

// The session with the six tables attached under their logical names.
struct FixtureDb {
  MemoryTableStore store;
  Session session;
  FixtureDb() {
    CreateFixtureFiles(store);
    session.SetTableOpener(store.Opener());
    for (LogicalTable t : kAllTables) session.Attach(LogicalTableName(t), FixturePath(t));
  }
  std::shared_ptr<MemoryTableData> File(LogicalTable t) { return store.Data(FixturePath(t)); }
};

}  // namespace kf::db::test
