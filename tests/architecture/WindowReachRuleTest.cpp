// A window reaches another window (or another page of the main window) only through an interface of
// the application base: the main window's port (kinfolio/app/MainWindowPort.h), the chart windows
// (ChartWindows.h) or the printouts (Printouts.h). A look-up of a widget by its object name breaks
// silently when a widget is renamed or moved, and hides which window depends on which, so the
// programs never call findChild or findChildren with a name.
//
// The rule, over the code (comments and literals blanked) of every .h and .cpp under kinfolio/,
// kinquick/ and jotbook/: a call of findChild or findChildren must have no argument, or the null name
// QString() (or QString{}) as its first argument, and no objectName() is compared with == or != (the
// same look-up written as a walk). A walk of a window's own children by type for a generic styling
// passes, and so does a name put into a style sheet; a name, a pattern, a wrapper that forwards a
// name or a comparison of names fails, as file:line.
// platform/ is not read: the language-text applier (platform/forms/LanguageText.cpp) puts the language
// table's rows on one window's components by their names, which is what those rows are keyed by.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

#include "CodeText.h"
#include "PlantedFile.h"

namespace {

using kf::test::CodeOnly;
using kf::test::Write;

// The argument text of the call whose "(" is at `open`, or a null string when it has no ")".
QString ArgumentsAt(const QString& code, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open; i < code.size(); ++i) {
    if (code[i] == u'(') ++depth;
    if (code[i] == u')' && --depth == 0) return code.mid(open + 1, i - open - 1);
  }
  return QString();
}

// The first argument of an argument list, at the top level of its parentheses and braces.
QString FirstArgument(const QString& arguments) {
  int depth = 0;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QChar c = arguments[i];
    if (c == u'(' || c == u'{' || c == u'<' || c == u'[') ++depth;
    if (c == u')' || c == u'}' || c == u'>' || c == u']') --depth;
    if (c == u',' && depth == 0) return arguments.left(i).trimmed();
  }
  return arguments.trimmed();
}

// Whether a first argument is the null name, which matches every object.
bool IsNullName(const QString& argument) {
  QString a = argument;
  a.remove(QLatin1Char(' '));
  a.remove(QLatin1Char('\n'));
  a.remove(QLatin1Char('\t'));
  return a.isEmpty() || a == QLatin1String("QString()") || a == QLatin1String("QString{}");
}

// Every call of findChild or findChildren with a name, and every comparison of an objectName(), in
// the programs' sources under `root`, as "file:line: the line".
QStringList NameLookups(const QString& root) {
  static const QRegularExpression call(R"re(\bfindChild(?:ren)?\b\s*)re");
  // "== w->objectName()", "!= a.b()->objectName()", "objectName() ==".
  static const QRegularExpression compared(
      R"re((?:[=!]=\s*(?:[\w:]+\s*(?:\(\s*\))?\s*(?:->|\.)\s*)*objectName\s*\(\s*\)))re"
      R"re(|(?:\bobjectName\s*\(\s*\)\s*[=!]=))re");
  QStringList out;
  kf::test::ForEachSource(root, {"kinfolio", "kinquick", "jotbook"}, out, [&](const QString& rel, const QString& text) {
    const QString code = CodeOnly(text);
    std::map<qsizetype, QString> lines;  // the file's findings by line, in order
    const auto report = [&](qsizetype at) {
      const qsizetype line = code.left(at).count('\n') + 1;
      lines[line] = text.section('\n', int(line - 1), int(line - 1)).trimmed();
    };
    for (auto m = compared.globalMatch(code); m.hasNext();) report(m.next().capturedStart());
    for (auto m = call.globalMatch(code); m.hasNext();) {
      const QRegularExpressionMatch hit = m.next();
      qsizetype at = hit.capturedEnd();
      // The template argument, angle brackets balanced: findChild<QPointer<X>*>.
      if (at < code.size() && code[at] == u'<') {
        int depth = 0;
        for (; at < code.size(); ++at) {
          if (code[at] == u'<') ++depth;
          if (code[at] == u'>' && --depth == 0) break;
        }
        ++at;
        while (at < code.size() && code[at].isSpace()) ++at;
      }
      if (at >= code.size() || code[at] != u'(') continue;  // a declaration or a mention, not a call
      if (IsNullName(FirstArgument(ArgumentsAt(code, at)))) continue;
      report(hit.capturedStart());
    }
    for (const auto& [line, shown] : lines) out << QStringLiteral("%1:%2: %3").arg(rel).arg(line).arg(shown);
  });
  return out;
}

// The "file:line" of each finding, for the planted cases.
QStringList Places(const QStringList& findings) {
  QStringList out;
  for (const QString& f : findings) out << f.section(QLatin1Char(':'), 0, 1);
  return out;
}

}  // namespace

TEST(WindowReachRule, TheProgramsReachNoWidgetByItsName) {
  const QStringList found = NameLookups(QStringLiteral(KF_SOURCE_DIR));
  EXPECT_TRUE(found.isEmpty())
      << "a widget looked up by its object name; reach another window through MainWindowPort, ChartWindows "
         "or Printouts (kinfolio/app), and a window's own widgets through its members:\n"
      << found.join('\n').toStdString();
}

TEST(WindowReachRule, ALookUpByNameIsCaughtWithItsFileAndLineAndTheWalksByTypePass) {
  QTemporaryDir dir;
  const QString r = dir.path();
  struct Case {
    const char* file;
    const char* code;
    QStringList found;  // the places reported, none when the code is allowed
  };
  const Case cases[] = {
      {"kinfolio/gedcom/A.cpp",
       "void F(MainWindowPort& window) {\n  if (auto* l = window.Window()->findChild<QLabel*>(QStringLiteral(\"Label126\")))\n"
       "    l->setText(QStringLiteral(\"0\"));\n}\n",
       {"kinfolio/gedcom/A.cpp:2"}},
      {"kinfolio/shell/A.cpp",
       "for (int i = 1; i <= 3; ++i)\n  if (auto* b = chart->findChild<QPushButton*>(\n          "
       "QStringLiteral(\"BitBtn%1\").arg(i)))\n    b->setEnabled(true);\n",
       {"kinfolio/shell/A.cpp:2"}},
      // A wrapper that forwards a name, and its two calls on two lines of one file.
      {"kinfolio/shell/A.h",
       "template <class T>\nT* Component(const QString& name) const { return findChild<T*>(name); }\n"
       "auto* a = w->findChild<QLabel*>(\"Label49\");\n",
       {"kinfolio/shell/A.h:2", "kinfolio/shell/A.h:3"}},
      {"kinfolio/records/A.cpp", "for (QWidget* w : findChildren<QWidget*>(QStringLiteral(\"x\"), Qt::FindDirectChildrenOnly)) {}\n",
       {"kinfolio/records/A.cpp:1"}},
      {"kinquick/A.cpp", "const auto labels = form->findChildren<QLabel*>(QRegularExpression(\"^Label\"));\n",
       {"kinquick/A.cpp:1"}},
      {"jotbook/A.cpp", "QObject* o = w -> findChild < QObject * > ( kName );\n", {"jotbook/A.cpp:1"}},
      {"kinfolio/persons/A.cpp", "auto* p = findChild<QPointer<QLabel>*>(name);\n", {"kinfolio/persons/A.cpp:1"}},
      // The same look-up written as a walk that compares names.
      {"kinfolio/charts/A.cpp",
       "for (QWidget* w : findChildren<QWidget*>())\n  if (w->objectName() == QStringLiteral(\"BitBtn1\")) w->show();\n"
       "const bool same = name != chart->window()->objectName();\n",
       {"kinfolio/charts/A.cpp:2", "kinfolio/charts/A.cpp:3"}},
      // Allowed: walks of a window's own children by type, the null name, words in comments and texts,
      // and the platform's language-text applier, which is not read.
      {"kinfolio/records/A.cpp", "for (QWidget* w : findChildren<QWidget*>())\n  w->setFont(f);\n", {}},
      {"kinfolio/persons/A.cpp", "for (QLineEdit* e : findChildren<QLineEdit*>()) e->setCursorPosition(0);\n", {}},
      {"kinfolio/app/A.cpp",
       "for (QWidget* c : owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {}\n"
       "auto* t = w->findChild<TitleBarOnly*>( QString{} , Qt::FindDirectChildrenOnly);\n",
       {}},
      {"kinfolio/checks/A.cpp",
       "// findChild<QLabel*>(\"Label126\") would hide the dependency\n/* findChildren<QLabel*>(\"x\") */\n"
       "const char* m = \"findChild<QLabel*>(name)\";\n",
       {}},
      {"kinfolio/shell/A.h", "// A component by its name: no findChild wrapper here.\nvoid findChildrenOfTheWindow();\n", {}},
      {"kinfolio/persons/A.cpp",
       "w->setStyleSheet(QStringLiteral(\"#%1 { color: red; }\").arg(w->objectName()));\nsetObjectName(QStringLiteral(\"_seek\"));\n",
       {}},
      {"platform/forms/LanguageText.cpp", "QObject* target = window->findChild<QObject*>(row.component);\n", {}},
  };
  for (const Case& c : cases) {
    Write(r + "/" + c.file, c.code);
    const QStringList found = NameLookups(r);
    EXPECT_EQ(Places(found), c.found) << c.code;
    // The finding quotes the line, so that the message shows the call without opening the file.
    for (const QString& f : found)
      EXPECT_TRUE(f.contains(QLatin1String("findChild")) || f.contains(QLatin1String("objectName"))) << f.toStdString();
    QFile::remove(r + "/" + c.file);
  }
}
