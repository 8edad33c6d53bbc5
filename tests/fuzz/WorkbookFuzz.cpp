// The .xlsx reader on arbitrary bytes: every input is refused with a message or read to its end,
// never a crash, a hang or unbounded memory (the caps are lowered to what a fuzz run allows).
#include "platform/workbook/WorkbookReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kf::workbook::ReadLimits limits;
  limits.maxEntryBytes = 8 << 20;
  limits.maxCells = 200000;
  limits.maxSharedStrings = 100000;
  limits.maxSharedText = 4 << 20;
  QString error;
  auto reader = kf::workbook::WorkbookReader::OpenXlsx(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                                       &error, limits);
  if (!reader) return 0;
  for (int i = 0; i < reader->sheets().size() && i < 8; ++i)
    reader->ReadRows(i, 30, [](int, const QStringList&) { return true; }, &error);
  return 0;
}
