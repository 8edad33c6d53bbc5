// Legacy .xls workbooks: the BIFF8 records (Excel 97 to 2003, and what LibreOffice writes as .xls)
// inside their compound file, read from the file's bytes with every offset, length and sector chain
// checked. Strings of any length are read across the records that continue them, so a workbook of
// many long notes reads whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kf::workbook {

struct LegacySheet {
  QString name;
  int declaredRows = 0;                             // the rows its dimensions say
  std::vector<std::pair<int, QStringList>> rows;  // 1-based row number, cell texts (no trailing empty cells)
};

// The worksheets of the workbook in `file`, each with the rows that hold a value in one of its first
// `columns` columns. Numbers are their shortest text, cells with a date format their date text, truth
// values TRUE or FALSE. False with the reason in `why` ("the legacy file is damaged: ...") when the
// file cannot be read.
bool ReadLegacyWorkbook(const QByteArray& file, std::vector<LegacySheet>& sheets, QString* why, int columns = 256);

}  // namespace kf::workbook
