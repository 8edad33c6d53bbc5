// The person sheet and the lists of sources and repositories, laid out in sheet units (300 per inch,
// x to the right and y down from the printable area's top-left corner) before anything is drawn:
// texts by their top-left corner, rules from x 50 to x 2400. A row that would pass the page's height
// goes to a new page, which repeats the heads of its table.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace kf::print {
class PrintJob;
}

namespace kf {

inline constexpr int kSheetUnitsPerInch = 300;
inline constexpr int kSheetRowStep = 60;
inline constexpr int kSheetRuleLeft = 50, kSheetRuleRight = 2400;

struct SheetText {
  int x = 0, y = 0;
  QString text;
};
struct SheetRule {
  int y = 0;
  int penWidth = 1;
};
struct SheetPage {
  QVector<SheetText> texts;
  QVector<SheetRule> rules;
  // The texts drawn at x, top to bottom.
  QStringList TextsAt(int x) const;
  // The y of the first text that reads exactly `text`; -1 when none.
  int YOf(const QString& text) const;
};
struct SheetPages {
  QVector<SheetPage> pages;
  int PageCount() const { return int(pages.size()); }
};

// What one person's sheet prints. Numbers are already texts in decimal.
struct PersonSheetData {
  QStringList identity;                // the 28 values of the identity block, Person_id to Mother_id
  QString fatherName, motherName;      // surname, three blanks, given name
  QString note;
  QVector<QStringList> events;         // the pedigree's events grid rows: label, partner, date, place, note, source, other id, tag
  QVector<QStringList> children;       // Given, Sex, Birth_date, Birth_place, Death_date, Death_place
  QVector<QStringList> multimedia;     // Form, File_name, Title, Note
};

// The identity labels in the language, rows 0 to 27.
QStringList PersonSheetLabels(bool french);

// pageHeight: the printable height in sheet units.
SheetPages LayOutPersonSheet(const PersonSheetData& data, bool french, int pageHeight);

enum class SheetList { Sources, Repositories };
// Every row holds the list's column values in order, the id first (already in decimal).
SheetPages LayOutList(SheetList list, const QVector<QStringList>& rows, bool french, int pageHeight);

// The printable height of a job in sheet units.
int SheetPageHeight(const print::PrintJob& job);
// Draws the pages on the job, DejaVu Sans 10 pt black on white, scaled from sheet units to the
// device, and ends it; false with the printer's message when a page or the end failed (the job is
// then aborted and nothing is printed).
bool DrawSheetPages(const SheetPages& pages, print::PrintJob& job, QString* error);

}  // namespace kf
