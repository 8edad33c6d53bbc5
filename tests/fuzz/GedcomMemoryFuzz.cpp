// The GEDCOM parsing over bytes in memory, without the passes that make rows: the first look (with
// limits small enough that inputs meet them), the character set found and decoded, and the lines
// split into their tree, each line's parts and continued value read as the passes read them.
#include "kinfolio/gedcom/format/GedcomCharset.h"
#include "kinfolio/gedcom/format/GedcomDocument.h"
#include "kinfolio/gedcom/format/GedcomReader.h"
#include "platform/system/Threads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kf::ScopedThreadStartLimit oneThread(0);
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  kf::gedcom::ScreenLimits limits;
  limits.textCap = 2048;
  limits.noteLine = 1024;
  limits.otherLine = 256;
  const kf::gedcom::FileScreen screen = kf::gedcom::ScreenGedcomBytes(bytes, limits);
  if (screen.bytesRead > qint64(size)) __builtin_trap();
  const kf::gedcom::Charset charset = kf::gedcom::DetectCharset(bytes);
  const kf::gedcom::GedcomDocument doc(kf::gedcom::GedcomUtf8(bytes, charset), 1);
  qsizetype total = 0;
  for (int i = 0; i < doc.lineCount(); ++i) {
    const kf::gedcom::GedcomLine line = doc.at(i);
    if (line.parent >= i) __builtin_trap();
    total += line.tag.size() + line.xref.size() + (doc.isPointer(i) ? 1 : 0);
    total += doc.joined(i, (i & 1) != 0, 512).size() + kf::gedcom::UnescapeAt(line.value).size();
    total += doc.child(i, kf::gedcom::Tag(u"CONC"));
  }
  if (doc.lineCount() > 0) total += doc.fileLine(doc.lineCount() - 1);
  (void)total;
  return 0;
}
