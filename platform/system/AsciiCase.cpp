#include "platform/system/AsciiCase.h"

namespace kf {

QString AsciiUpper(QString text) {
  for (QChar& c : text) c = QChar(AsciiUpper(c.unicode()));
  return text;
}

QString AsciiLower(QString text) {
  for (QChar& c : text)
    if (c.unicode() >= u'A' && c.unicode() <= u'Z') c = QChar(char16_t(c.unicode() + 32));
  return text;
}

}  // namespace kf
