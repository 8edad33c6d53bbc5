// The GEDCOM reader on arbitrary bytes: every input gives rows and a report, never a crash.
#include "kinfolio/gedcom/format/GedcomReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kf::gedcom::ImportReport r = kf::gedcom::ReadGedcomRows(
      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), [](kf::LogicalTable, kf::db::Row&&) {});
  (void)r;
  return 0;
}
