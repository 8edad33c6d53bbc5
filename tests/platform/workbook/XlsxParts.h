// Small hand-made .xlsx files: the parts of a workbook written into a zip, so that each test shows
// the one thing in the file it is about.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include <utility>

namespace kf::test {

using Parts = QVector<std::pair<QString, QByteArray>>;

// A zip of the parts, in their order.
QByteArray ZipOf(const Parts& parts);

struct SheetPart {
  QString name;
  QByteArray sheetData;  // the inside of <sheetData>
  QString state;         // "hidden" or empty
};

// A workbook of the sheets with the given shared strings (<si> elements) and styles part (or none).
Parts WorkbookParts(const QVector<SheetPart>& sheets, const QByteArray& sharedStrings = {},
                    const QByteArray& styles = {});

}  // namespace kf::test
