/*
 * Converts between a list of strings and one line of comma text, quoting on the way out whatever
 * the splitter would otherwise break apart or drop.
 */
#include "platform/dbaware/CommaText.h"

namespace kf {

namespace {
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }
}  // namespace

QStringList SplitCommaText(const QString& text) {
  QStringList out;
  const int n = int(text.size());
  int p = 0;
  while (p < n && IsBlank(text[p])) ++p;
  while (p < n) {
    QString item;
    if (text[p] == QLatin1Char('"')) {
      ++p;
      while (p < n) {
        if (text[p] == QLatin1Char('"')) {
          // Inside quotes a doubled quote stands for one, so "a""b" gives a"b; an item left
          // unclosed runs to the end of the text.
          if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const int start = p;
      while (p < n && !IsBlank(text[p]) && text[p] != QLatin1Char(',')) ++p;
      item = text.mid(start, p - start);
    }
    out << item;
    while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == QLatin1Char(',')) {
      // The loop ends with this comma, so the empty item after it is added here: "a," gives two
      // items, but "a, " only one.
      if (p + 1 == n) out << QString();
      do ++p;
      while (p < n && IsBlank(text[p]));
    }
  }
  return out;
}

QString JoinCommaText(const QStringList& items) {
  QStringList parts;
  for (const QString& s : items) {
    // Unquoted, a list of one empty string would read back as an empty list.
    bool quote = s.isEmpty();
    for (QChar c : s)
      if (IsBlank(c) || c == QLatin1Char(',') || c == QLatin1Char('"')) quote = true;
    parts << (quote ? QLatin1Char('"') + QString(s).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                          QLatin1Char('"')
                    : s);
  }
  return parts.join(QLatin1Char(','));
}

}  // namespace kf
