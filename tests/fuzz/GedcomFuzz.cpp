// The GEDCOM reader on arbitrary bytes: every input gives rows and a report, never a crash.
#include "kinfolio/gedcom/format/GedcomReader.h"
#include "platform/system/Threads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every thread start is refused, so that the reader's passes run on this thread: starting and
  // joining threads for each input would cost far more than reading it.
  static const kf::ScopedThreadStartLimit oneThread(0);
  const kf::gedcom::ImportReport r = kf::gedcom::ReadGedcomRows(
      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), [](kf::LogicalTable, kf::db::Row&&) {});
  (void)r;
  return 0;
}
