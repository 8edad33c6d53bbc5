/*
 * Builds the fixed table of sheets that describes the exchange workbook, deriving the columns from
 * the table layouts. Columns turns one layout into columns and applies the few exceptions,
 * MakeSheets does so for each sheet, and ExchangeSheets keeps the result for SheetFor to search.
 */
#include "kinfolio/excel/exchange/ExchangeWorkbook.h"

namespace kf::excel {
namespace {

// Columns from A on, one per field of the table's layout; `kinds` and `captions` are given only
// where they differ from a text column captioned with the field name, underscores shown as blanks.
struct Special {
  const char* field;
  const char* caption;  // null: the default caption
  // Replaces the kind derived from the layout, even where the caption is null.
  ColumnKind kind;
};

QVector<ExchangeColumn> Columns(LogicalTable t, std::initializer_list<Special> specials) {
  QVector<ExchangeColumn> out;
  const db::TableSchema& layout = TableLayout(t);
  for (int i = 0; i < layout.fields.size(); ++i) {
    ExchangeColumn c;
    c.field = layout.fields[i].name;
    // Index 0 gives "A", 25 "Z", 26 "AA" and 28 "AC"; the fixed leading "A" holds up to index 51,
    // "AZ".
    c.letters = i < 26 ? QString(QChar(u'A' + i)) : QStringLiteral("A") + QChar(u'A' + i - 26);
    c.caption = QString(c.field).replace(u'_', u' ');
    c.kind = layout.fields[i].type == db::FieldType::Number ? ColumnKind::Integer : ColumnKind::Text;
    for (const Special& s : specials)
      if (c.field == QLatin1String(s.field)) {
        if (s.caption) c.caption = QString::fromUtf8(s.caption);
        c.kind = s.kind;
      }
    out << c;
  }
  return out;
}

QVector<ExchangeSheet> MakeSheets() {
  using K = ColumnKind;
  // The positions are written by hand and must follow the list order. File_name is listed only to
  // keep its underscore, which the default caption would show as a blank.
  return {
      {QStringLiteral("Persons"), 1, LogicalTable::Persons,
       Columns(LogicalTable::Persons, {{"Resid_date", "Residence date", K::Text},
                                       {"Resid_place", "Residence place", K::Text},
                                       {"Form_objet", "Form object", K::Text},
                                       {"File_objet", "Identity picture", K::Text},
                                       {"Title_objet", "Caption picture", K::Text}})},
      {QStringLiteral("Events"), 2, LogicalTable::Events,
       Columns(LogicalTable::Events, {{"Date_ev", "Date", K::UpperText}, {"Spouse", "Spouse id", K::Integer},
                                      {"Libelle", "Text", K::Text}})},
      {QStringLiteral("Families"), 3, LogicalTable::Families, Columns(LogicalTable::Families, {})},
      {QStringLiteral("Multimedia"), 4, LogicalTable::Multimedia,
       Columns(LogicalTable::Multimedia, {{"File_name", "File_name", K::Text}})},
      {QStringLiteral("Sources"), 5, LogicalTable::Sources, Columns(LogicalTable::Sources, {})},
      {QStringLiteral("Repositories"), 6, LogicalTable::Repositories, Columns(LogicalTable::Repositories, {})},
  };
}

}  // namespace

const QVector<ExchangeSheet>& ExchangeSheets() {
  // Built on the first call and kept until the program ends, so references to its sheets stay
  // valid.
  static const QVector<ExchangeSheet> sheets = MakeSheets();
  return sheets;
}

const ExchangeSheet& SheetFor(LogicalTable table) {
  for (const ExchangeSheet& s : ExchangeSheets())
    if (s.table == table) return s;
  // A table without a sheet gets the first one, Persons, rather than an error.
  return ExchangeSheets().front();
}

}  // namespace kf::excel
