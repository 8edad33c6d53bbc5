// The code of a source file without its comments and literals, for the rules that look for calls.
#pragma once
#include <QRegularExpression>
#include <QString>

namespace kf::test {

// The text of a source file with its comments and the contents of its string and character literals
// blanked (newlines kept, so that lines keep their numbers), so that a word in a comment or a message
// is not taken for a call. A literal keeps its length and becomes "  ...  ", so that an argument
// written as a literal is still there.
inline QString CodeOnly(const QString& text) {
  static const QRegularExpression noise(
      R"re(R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|//[^\n]*|/\*.*?\*/)re",
      QRegularExpression::DotMatchesEverythingOption);
  QString out;
  qsizetype at = 0;
  for (auto m = noise.globalMatch(text); m.hasNext();) {
    const QRegularExpressionMatch hit = m.next();
    out += text.mid(at, hit.capturedStart() - at);
    QString blank = hit.captured(0);
    const bool literal = !blank.startsWith(QLatin1Char('/'));
    for (QChar& c : blank)
      if (c != QLatin1Char('\n')) c = QLatin1Char(' ');
    if (literal) blank.front() = blank.back() = QLatin1Char('"');
    out += blank;
    at = hit.capturedEnd();
  }
  return out + text.mid(at);
}

}  // namespace kf::test
