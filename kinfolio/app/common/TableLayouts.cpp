/*
 * Describes the six tables: their SQL names, file suffixes and record layouts, all looked up by
 * LogicalTable. The layouts are built once, on the first call of TableLayout, and shared by
 * reference afterwards. Field order and sizes describe the records themselves, so a change here no
 * longer matches table files already written.
 */
#include "kinfolio/app/common/TableLayouts.h"

namespace kf {
namespace {

using db::FieldDef;
using db::FieldType;
using db::TableSchema;

FieldDef A(const char* n, int size) { return {QString::fromLatin1(n), FieldType::Alpha, size}; }
FieldDef N(const char* n) { return {QString::fromLatin1(n), FieldType::Number, 8}; }
// The size is just the part of the text kept in the record, not a limit on its length.
FieldDef M(const char* n) { return {QString::fromLatin1(n), FieldType::Memo, kMemoFieldSize}; }

// The sizes add up to 1028: 956 for the texts, 32 for the four numbers and 40 for the memo.
// PersonCapacity is computed from this layout, so a wider field can lower the number of persons a
// database holds.
TableSchema Persons() {
  return {{N("Person_id"), A("Surname", 30), A("Given", 50), A("Prefix", 10), A("Suffix", 10),
           A("Nickname", 20), A("Sex", 1), A("Birth_date", 40), A("Birth_place", 80), A("Death_date", 40),
           A("Death_place", 80), A("Burial_date", 40), A("Burial_place", 80), A("Afn", 15), A("Ssn", 15),
           A("Reference", 15), N("Famc"), A("Change_date", 40), A("Description", 30), A("Residence", 80),
           A("Resid_date", 40), A("Resid_place", 80), M("Note"), A("Source", 20), A("Form_objet", 20),
           A("File_objet", 60), A("Title_objet", 60), N("Father_id"), N("Mother_id")},
          1};
}
TableSchema Families() { return {{N("Family_id"), N("Husband_id"), N("Wife_id"), M("Note")}, 1}; }
TableSchema Events() {
  return {{N("Person_id"), A("Event", 15), A("Date_ev", 40), A("Place", 70), M("Note"), A("Source", 30),
           N("Spouse"), A("Libelle", 80)},
          0};
}
// Note is a plain text of 255 here, while the Note of the persons, families, events and sources is
// a memo.
TableSchema Multimedia() {
  return {{N("Person_id"), A("Form", 10), A("File_name", 100), A("Title", 100), A("Note", 255)}, 0};
}
TableSchema Sources() {
  return {{N("Source_id"), A("Author", 100), A("Publication", 100), A("Repository", 10), A("Texte", 255),
           A("Abbreviation", 100), A("Title", 100), M("Note")},
          1};
}
TableSchema Repositories() {
  return {{N("Repository_id"), A("Name", 80), A("Address", 255), A("Phone", 25)}, 1};
}

}  // namespace

QString LogicalTableName(LogicalTable t) {
  switch (t) {
    case LogicalTable::Persons: return QStringLiteral("PERSONS");
    case LogicalTable::Families: return QStringLiteral("FAMILIES");
    case LogicalTable::Events: return QStringLiteral("EVENTS");
    case LogicalTable::Multimedia: return QStringLiteral("MULTIMED");
    case LogicalTable::Sources: return QStringLiteral("SOURCE");
    case LogicalTable::Repositories: return QStringLiteral("REPOSIT");
  }
  // Reached only by a value outside the enumeration, which gets an empty name.
  return {};
}

QString TableSuffix(LogicalTable t) {
  switch (t) {
    case LogicalTable::Persons: return QStringLiteral("_P");
    case LogicalTable::Families: return QStringLiteral("_F");
    case LogicalTable::Events: return QStringLiteral("_E");
    case LogicalTable::Multimedia: return QStringLiteral("_M");
    case LogicalTable::Sources: return QStringLiteral("_S");
    case LogicalTable::Repositories: return QStringLiteral("_R");
  }
  return {};
}

const db::TableSchema& TableLayout(LogicalTable t) {
  // The enumerator is the index, so this list must keep the order of LogicalTable; a table added
  // to one needs its place in the other.
  static const TableSchema layouts[] = {Persons(), Families(), Events(), Multimedia(), Sources(), Repositories()};
  return layouts[int(t)];
}

}  // namespace kf
