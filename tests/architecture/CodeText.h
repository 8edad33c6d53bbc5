// The source files the rules read, and their code without comments and literals, for the rules that
// look for calls.
#pragma once
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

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

// Calls visit(path relative to `root`, text) for every file matching `patterns` under the folders
// `tops` of `root`; a file that cannot be read goes into `findings` as "path: unreadable", so that a
// rule never passes over it in silence.
inline void ForEachSource(const QString& root, std::initializer_list<const char*> tops, QStringList& findings,
                          const std::function<void(const QString& path, const QString& text)>& visit,
                          const QStringList& patterns = {QStringLiteral("*.h"), QStringLiteral("*.cpp")}) {
  for (const char* top : tops) {
    QDirIterator it(root + "/" + top, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      const QString path = QDir(root).relativeFilePath(file);
      QFile f(file);
      if (!f.open(QIODevice::ReadOnly)) {
        findings << path + QStringLiteral(": unreadable");
        continue;
      }
      visit(path, QString::fromUtf8(f.readAll()));
    }
  }
}

}  // namespace kf::test
