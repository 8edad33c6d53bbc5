/*
 * Puts numbered arguments into a text, copying everything else unchanged.
 */
#include "kinfolio/app/common/Texts.h"

namespace kf::texts_detail {

QString Fill(const QString& text, const QStringList& args) {
  QString out;
  out.reserve(text.size() + 64);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'%' && i + 1 < text.size() && text.at(i + 1) >= u'1' && text.at(i + 1) <= u'9') {
      // "%1" gives index 0. One digit is read, so "%12" is argument 1 followed by "2".
      const int n = text.at(i + 1).unicode() - u'1';
      if (n < args.size()) {
        out += args.at(n);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace kf::texts_detail
