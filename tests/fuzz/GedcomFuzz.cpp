// The GEDCOM reader on arbitrary bytes: every input gives tables and a report, never a crash.
#include "kinfolio/gedcom/format/GedcomReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kf::gedcom::ImportResult r =
      kf::gedcom::ReadGedcom(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  (void)r;
  return 0;
}
