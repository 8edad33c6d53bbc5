// The RTF reader on arbitrary bytes: it must end with a page, never crash or read outside the input;
// what it read is written again and read back, so that the writer meets every text the reader makes.
#include <QByteArray>

#include "platform/richtext/RtfDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const kf::rtf::RtfReadResult first = kf::rtf::ReadRtf(bytes);
  const QByteArray written = kf::rtf::WriteRtf(first.document);
  const kf::rtf::RtfReadResult second = kf::rtf::ReadRtf(written);
  if (!second.wasRtf || !second.complete) __builtin_trap();
  return 0;
}
