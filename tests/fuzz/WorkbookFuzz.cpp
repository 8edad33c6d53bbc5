// The workbook readers on arbitrary bytes: every input is refused with a message or read to its end,
// never a crash, a hang or unbounded memory (the caps are lowered to what a fuzz run allows). Bytes
// that begin as a compound file go to the legacy .xls reader, the others to the .xlsx reader.
#include <cstring>

#include "platform/workbook/LegacyWorkbook.h"
#include "platform/workbook/WorkbookReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  if (size >= 8 && std::memcmp(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) {
    std::vector<kf::workbook::LegacySheet> sheets;
    kf::workbook::ReadLegacyWorkbook(bytes, sheets, &error);
    return 0;
  }
  kf::workbook::ReadLimits limits;
  limits.maxEntryBytes = 8 << 20;
  limits.maxCells = 200000;
  limits.maxSharedStrings = 100000;
  limits.maxSharedText = 4 << 20;
  auto reader = kf::workbook::WorkbookReader::OpenXlsx(bytes, &error, limits);
  if (!reader) return 0;
  for (int i = 0; i < reader->sheets().size() && i < 8; ++i)
    reader->ReadRows(i, 30, [](int, const QStringList&) { return true; }, &error);
  return 0;
}
