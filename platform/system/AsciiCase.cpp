/*
 * Maps a by-value string in place, one UTF-16 unit at a time, keeping its length.
 */
#include "platform/system/AsciiCase.h"

namespace kf {

QString AsciiUpper(QString text) {
  for (QChar& c : text) c = QChar(AsciiUpper(c.unicode()));
  return text;
}

QString AsciiLower(QString text) {
  for (QChar& c : text) c = QChar(AsciiLower(c.unicode()));
  return text;
}

}  // namespace kf
