// docs/architecture.md leads from each toolbar button and tab to its handler and to the logic it calls,
// each cell naming a file and then functions of that file. A function renamed or moved leaves a stale
// row behind: the rule reads the tables and fails on a name that the file named before it does not
// define, on a logic function that neither the handler's functions nor the logic functions named
// before it in the row refer to in their bodies (a row that names the logic of another command, even
// one whose handler sits in the same file), and on a toolbar button or tab of the main window, or a
// button of the checks window, that has no row.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CodeText.h"
#include "PlantedFile.h"

namespace {

constexpr const char* kDoc = "docs/architecture.md";
constexpr const char* kSection = "## Toolbar and tabs: handlers and logic";
constexpr const char* kMainWindowLayout = "kinfolio/shell/MainWindowLayout.cpp";
constexpr const char* kChecksWindow = "kinfolio/checks/ChecksWindow.cpp";

QString ReadText(const QString& path, bool* ok = nullptr) {
  QFile f(path);
  const bool opened = f.open(QIODevice::ReadOnly);
  if (ok) *ok = opened;
  return opened ? QString::fromUtf8(f.readAll()) : QString();
}

// True when `code` defines `name` (written as in the file, qualified or not) on a line of its own that
// starts at the first column, as the sources write every function they define outside a class body:
// the parameter list is followed by a body, or by "= default".
bool DefinesAsWritten(const QString& code, const QString& name) {
  const QRegularExpression head(QStringLiteral(R"re(^(?:[^\s#][^;{}()\n]*?[\s*&])?%1\s*\()re")
                                    .arg(QRegularExpression::escape(name)),
                                QRegularExpression::MultilineOption);
  for (auto m = head.globalMatch(code); m.hasNext();) {
    qsizetype at = m.next().capturedEnd();  // just past the "("
    for (int depth = 1; at < code.size() && depth > 0; ++at) {
      if (code[at] == QLatin1Char('(')) ++depth;
      if (code[at] == QLatin1Char(')')) --depth;
    }
    const qsizetype end = code.indexOf(QRegularExpression(QStringLiteral("[{;}]")), at);
    if (end < 0) continue;
    if (code[end] == QLatin1Char('{')) return true;
    if (code[end] == QLatin1Char(';') &&
        QRegularExpression(QStringLiteral(R"(=\s*default\s*$)")).match(code.mid(at, end - at)).hasMatch())
      return true;
  }
  return false;
}

// The bodies, inside their braces, of the definitions of `name` in `code` written as DefinesAsWritten
// finds them, one after the other; empty when there is none.
QString BodiesAsWritten(const QString& code, const QString& name) {
  const QRegularExpression head(QStringLiteral(R"re(^(?:[^\s#][^;{}()\n]*?[\s*&])?%1\s*\()re")
                                    .arg(QRegularExpression::escape(name)),
                                QRegularExpression::MultilineOption);
  QString bodies;
  for (auto m = head.globalMatch(code); m.hasNext();) {
    qsizetype at = m.next().capturedEnd();
    for (int depth = 1; at < code.size() && depth > 0; ++at) {
      if (code[at] == QLatin1Char('(')) ++depth;
      if (code[at] == QLatin1Char(')')) --depth;
    }
    const qsizetype open = code.indexOf(QRegularExpression(QStringLiteral("[{;}]")), at);
    if (open < 0 || code[open] != QLatin1Char('{')) continue;
    qsizetype end = open;
    for (int depth = 0; end < code.size(); ++end) {
      if (code[end] == QLatin1Char('{')) ++depth;
      if (code[end] == QLatin1Char('}') && --depth == 0) break;
    }
    // Inside the braces, behind a blank: a call on the line of the "{" is not the head of a definition.
    bodies += QLatin1Char(' ') + code.mid(open + 1, end - open - 1) + QLatin1Char('\n');
  }
  return bodies;
}

// The unqualified name of an "ns::Function" when the code has a namespace ending in ns, else null.
QString NameInItsNamespace(const QString& code, const QString& name) {
  const qsizetype cut = name.lastIndexOf(QLatin1String("::"));
  if (cut < 0) return QString();
  const QRegularExpression inScope(
      QStringLiteral(R"(\bnamespace\s+(?:\w+::)*%1\s*\{)").arg(QRegularExpression::escape(name.left(cut))));
  return inScope.match(code).hasMatch() ? name.mid(cut + 2) : QString();
}

// True when the file's code defines `name`: "Class::Method" outside its class, or "ns::Function" as
// Function inside a namespace that ends in ns, or a plain function.
bool Defines(const QString& code, const QString& name) {
  if (DefinesAsWritten(code, name)) return true;
  const QString inner = NameInItsNamespace(code, name);
  return !inner.isNull() && DefinesAsWritten(code, inner);
}

// The bodies of the function `name` that Defines finds in the file's code.
QString Bodies(const QString& code, const QString& name) {
  const QString inner = NameInItsNamespace(code, name);
  return BodiesAsWritten(code, name) + (inner.isNull() ? QString() : BodiesAsWritten(code, inner));
}

// True when `code` refers to the function `name` (its last part, after any "Class::" or "ns::")
// elsewhere than in the head of a definition of a function of that name: a call, a pointer to it, a
// connection.
bool RefersTo(const QString& code, const QString& name) {
  const qsizetype cut = name.lastIndexOf(QLatin1String("::"));
  const QString last = QRegularExpression::escape(cut < 0 ? name : name.mid(cut + 2));
  const QRegularExpression word(QStringLiteral(R"(\b%1\b)").arg(last));
  // A definition's head: a line from the first column up to the name, qualified or not, and its "(".
  const QRegularExpression head(QStringLiteral(R"(^(?:[^\s#][^;{}()\n]*?[\s*&:])?(%1)\s*\()").arg(last));
  for (auto m = word.globalMatch(code); m.hasNext();) {
    const qsizetype at = m.next().capturedStart();
    const qsizetype lineStart = code.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
    const qsizetype lineEnd = code.indexOf(QLatin1Char('\n'), at);
    const QRegularExpressionMatch h =
        head.match(code.mid(lineStart, (lineEnd < 0 ? code.size() : lineEnd) - lineStart));
    if (!h.hasMatch() || h.capturedStart(1) != at - lineStart) return true;
  }
  return false;
}

struct Row {
  int line = 0;
  QStringList cells;  // the cells between the bars, trimmed
};

// The rows of the tables in the section of the document, without their title and separator rows.
QVector<Row> SectionRows(const QString& doc) {
  QVector<Row> rows;
  const QStringList lines = doc.split(QLatin1Char('\n'));
  static const QRegularExpression separator(R"(^\|(\s*:?-+:?\s*\|)+\s*$)");
  bool inSection = false;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.startsWith(QLatin1String("## "))) inSection = line == QLatin1String(kSection);
    if (!inSection || !line.startsWith(QLatin1Char('|')) || separator.match(line).hasMatch()) continue;
    if (i + 1 < lines.size() && separator.match(lines[i + 1].trimmed()).hasMatch()) continue;  // a title row
    QStringList cells = line.split(QLatin1Char('|'));
    cells = cells.mid(1, cells.size() - 2);
    for (QString& c : cells) c = c.trimmed();
    rows.push_back({i + 1, cells});
  }
  return rows;
}

// What is stale in the section's tables under `root`: a file that does not exist, a name with no file
// before it in its cell, a name its file does not define, a logic function that the body of no
// handler function of its row and of no logic function named before it refers to, a row without a
// handler (a handler cell that names no function must begin with "none").
QStringList StaleNames(const QString& root) {
  QStringList out;
  bool ok = false;
  const QString doc = ReadText(root + "/" + kDoc, &ok);
  if (!ok) return {QStringLiteral("%1: unreadable").arg(kDoc)};
  const QVector<Row> rows = SectionRows(doc);
  if (rows.isEmpty()) return {QStringLiteral("%1: no table under \"%2\"").arg(kDoc, kSection)};
  static const QRegularExpression quoted("`([^`]+)`");
  static const QRegularExpression fileName(R"(^[\w/.-]+\.(cpp|h)$)");
  static const QRegularExpression functionName(R"(^~?[A-Za-z_]\w*(::~?[A-Za-z_]\w*)*$)");
  QHash<QString, QString> code;  // file -> its code, read once
  for (const Row& row : rows) {
    const QString where = QStringLiteral("%1:%2").arg(kDoc).arg(row.line);
    if (row.cells.size() != 3) {
      out << where + ": a row of three cells (control, handler, logic) expected";
      continue;
    }
    // The functions named so far, the handler's and then the logic's, and their bodies: a logic
    // function is called from one of them, not merely from another function of their files.
    QStringList callers;
    QString callerBodies;
    int handlerNames = 0;
    for (int column : {1, 2}) {
      QString file;
      int names = 0;
      for (auto m = quoted.globalMatch(row.cells[column]); m.hasNext();) {
        const QString token = m.next().captured(1);
        if (fileName.match(token).hasMatch()) {
          file = token;
          if (!code.contains(file)) {
            bool read = false;
            const QString text = ReadText(root + "/" + file, &read);
            if (!read) out << where + ": no file " + file;
            code.insert(file, read ? kf::test::CodeOnly(text) : QString());
          }
        } else if (!functionName.match(token).hasMatch()) {
          out << where + ": `" + token + "` is neither a file nor a function";
        } else if (++names; file.isEmpty()) {
          out << where + ": " + token + " has no file before it";
        } else if (!Defines(code.value(file), token)) {
          out << where + ": " + token + " is not defined in " + file;
        } else if (column == 2 && handlerNames > 0 && !RefersTo(callerBodies, token)) {
          out << where + ": " + token + " is referred to by none of " + callers.join(QStringLiteral(", "));
        }
        if (!file.isEmpty() && functionName.match(token).hasMatch()) {
          callers << token;
          callerBodies += Bodies(code.value(file), token);
        }
      }
      if (column == 1) handlerNames = int(callers.size());
      if (column == 1 && names == 0 && !row.cells[1].startsWith(QLatin1String("none")))
        out << where + ": the row names no handler";
    }
  }
  return out;
}

// The toolbar buttons and tabs the main window makes that no row of the section names in its first
// cell (a button as `ToolButton6`, a tab by its caption), and the handlers the checks window connects
// to its buttons that no row names in its handler cell.
QStringList MissingRows(const QString& root) {
  bool ok = false;
  const QString layout = ReadText(root + "/" + kMainWindowLayout, &ok);
  if (!ok) return {QStringLiteral("%1: unreadable").arg(kMainWindowLayout)};
  const QString checks = ReadText(root + "/" + kChecksWindow, &ok);
  if (!ok) return {QStringLiteral("%1: unreadable").arg(kChecksWindow)};
  QSet<QString> named, handlers;
  static const QRegularExpression quoted("`([^`]+)`");
  for (const Row& row : SectionRows(ReadText(root + "/" + kDoc))) {
    if (row.cells.isEmpty()) continue;
    named.insert(row.cells[0]);
    for (auto m = quoted.globalMatch(row.cells[0]); m.hasNext();) named.insert(m.next().captured(1));
    for (auto m = quoted.globalMatch(row.cells.value(1)); m.hasNext();) handlers.insert(m.next().captured(1));
  }
  QStringList out;
  static const QRegularExpression checkButton(R"(&(TForm12::\w+Click)\b)");
  for (auto m = checkButton.globalMatch(kf::test::CodeOnly(checks)); m.hasNext();) {
    const QString handler = m.next().captured(1);
    if (!handlers.contains(handler)) out << handler + " of the checks window has no row in " + kDoc;
  }
  static const QRegularExpression button(R"re(\btool\("(ToolButton\d+)")re");
  static const QRegularExpression tab(R"re(->attach\(PageControl1,\s*QStringLiteral\("([^"]+)"\)\))re");
  for (const QRegularExpression* re : {&button, &tab})
    for (auto m = re->globalMatch(layout); m.hasNext();) {
      const QString name = m.next().captured(1);
      if (!named.contains(name)) out << name + " has no row in " + kDoc;
    }
  if (out.isEmpty() && !button.match(layout).hasMatch()) out << QStringLiteral("no toolbar button found");
  return out;
}

TEST(HandlerTable, EveryHandlerAndLogicNamedIsDefinedInItsFile) {
  const QStringList stale = StaleNames(QStringLiteral(KF_SOURCE_DIR));
  EXPECT_TRUE(stale.isEmpty()) << stale.join('\n').toStdString();
}

TEST(HandlerTable, EveryToolbarButtonAndTabOfTheMainWindowHasARow) {
  const QStringList missing = MissingRows(QStringLiteral(KF_SOURCE_DIR));
  EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

// A planted tree: one source file of each kind the tables name, and a document whose one row is the
// case's.
TEST(HandlerTable, AStaleNameInAPlantedTableIsCaught) {
  QTemporaryDir dir;
  const QString r = dir.path();
  kf::test::Write(r + "/kinfolio/shell/Window.cpp",
                  "namespace kf {\n"
                  "void Helper();\n"
                  "void TForm1::ToolButton6Click() {\n  Helper();\n  if (Other::Call(1)) {\n  }\n"
                  "  gedcom::ImportCommand(*this);\n}\n"
                  "TForm1::TForm1(QWidget* parent)\n    : QMainWindow(parent) {\n"
                  "  Connect(ToolButton1, &QToolButton::clicked, this, &ImportCommand);\n}\n"
                  "// void TForm1::InAComment() {}\n"
                  "// Unused(); a word in a comment\n"
                  "void TForm1::Say() { Show(\"Unused()\"); }\n"
                  "void TForm1::ToolButton8Click() { gedcom::Unused(); }\n"
                  "}  // namespace kf\n");
  kf::test::Write(r + "/kinfolio/gedcom/Commands.cpp",
                  "namespace kf::gedcom {\nnamespace {\nint Local() { return 1; }\n}  // namespace\n"
                  "void ImportCommand(MainWindowPort& window) {\n  Local();\n}\n"
                  "void Unused() {\n}\n}  // namespace kf::gedcom\n");
  struct Case {
    const char* handler;
    const char* logic;
    int stale;  // problems expected
  };
  const Case cases[] = {
      {"`kinfolio/shell/Window.cpp` `TForm1::ToolButton6Click`", "`kinfolio/gedcom/Commands.cpp` `gedcom::ImportCommand`", 0},
      {"`kinfolio/shell/Window.cpp` `TForm1::TForm1`", "`kinfolio/gedcom/Commands.cpp` `ImportCommand` `Local`", 0},
      // The handler calls the first function of the logic, which calls the next one.
      {"`kinfolio/gedcom/Commands.cpp` `gedcom::ImportCommand`", "`kinfolio/gedcom/Commands.cpp` `Local`", 0},
      {"none (hidden)", "Qt's text editor", 0},
      // A name that exists nowhere.
      {"`kinfolio/shell/Window.cpp` `TForm1::ToolButton7Click`", "none", 1},
      // Defined, but in another file than the one named before it.
      {"`kinfolio/shell/Window.cpp` `TForm1::ToolButton6Click`", "`kinfolio/shell/Window.cpp` `gedcom::ImportCommand`", 1},
      // Only declared, only called, only in a comment.
      {"`kinfolio/shell/Window.cpp` `Helper` `Other::Call` `TForm1::InAComment`", "", 3},
      // In a namespace that is not its own.
      {"`kinfolio/shell/Window.cpp` `TForm1::ToolButton6Click`", "`kinfolio/gedcom/Commands.cpp` `excel::ImportCommand`", 1},
      // A file that does not exist, a name with no file before it, a row without a handler.
      {"`kinfolio/shell/Gone.cpp` `TForm1::ToolButton6Click`", "", 2},
      {"`TForm1::ToolButton6Click`", "", 1},
      {"shows the window", "`kinfolio/gedcom/Commands.cpp` `gedcom::ImportCommand`", 1},
      // Defined where the row says, but another command's logic: the handler never calls it, though
      // another handler of its file does (ToolButton8Click), and a comment and a message name it.
      {"`kinfolio/shell/Window.cpp` `TForm1::ToolButton6Click`", "`kinfolio/gedcom/Commands.cpp` `gedcom::Unused`", 1},
      {"`kinfolio/gedcom/Commands.cpp` `gedcom::ImportCommand`", "`kinfolio/gedcom/Commands.cpp` `Unused`", 1},
      {"`kinfolio/shell/Window.cpp` `TForm1::ToolButton8Click`", "`kinfolio/gedcom/Commands.cpp` `gedcom::Unused`", 0},
      // Named before the function that calls it: the logic is read in the order of the row.
      {"`kinfolio/shell/Window.cpp` `TForm1::ToolButton6Click`", "`kinfolio/gedcom/Commands.cpp` `Local` `ImportCommand`", 1},
  };
  for (const Case& c : cases) {
    kf::test::Write(r + "/" + kDoc, QStringLiteral("# Architecture\n\n%1\n\n| button | handler | logic |\n"
                                                   "| --- | --- | --- |\n| `ToolButton6` New | %2 | %3 |\n\n"
                                                   "## Next\n\n| a | b | c |\n| --- | --- | --- |\n| x | `Gone` | y |\n")
                                        .arg(QLatin1String(kSection), QLatin1String(c.handler), QLatin1String(c.logic))
                                        .toUtf8());
    const QStringList stale = StaleNames(r);
    EXPECT_EQ(stale.size(), c.stale) << c.handler << " | " << c.logic << "\n" << stale.join('\n').toStdString();
  }
}

TEST(HandlerTable, AToolbarButtonOrTabWithoutARowIsCaught) {
  QTemporaryDir dir;
  const QString r = dir.path();
  kf::test::Write(r + "/" + kDoc, QStringLiteral("%1\n\n| button | handler | logic |\n| --- | --- | --- |\n"
                                                 "| `ToolButton6` New | none | none |\n| PEDIGREE | none | none |\n"
                                                 "| `BitBtn1` Doubles | `%2` `TForm12::BitBtn1Click` | none |\n")
                                      .arg(QLatin1String(kSection), QLatin1String(kChecksWindow))
                                      .toUtf8());
  const char* checks = "  kf::Connect(BitBtn1, &QPushButton::clicked, this, &TForm12::BitBtn1Click);\n";
  kf::test::Write(r + "/" + kChecksWindow, checks);
  const char* layout =
      "  ToolButton6 = tool(\"ToolButton6\", QStyle::SP_FileIcon);\n"
      "  _pedigree->attach(PageControl1, QStringLiteral(\"PEDIGREE\"));\n";
  kf::test::Write(r + "/" + kMainWindowLayout, layout);
  EXPECT_TRUE(MissingRows(r).isEmpty()) << MissingRows(r).join('\n').toStdString();
  kf::test::Write(r + "/" + kMainWindowLayout,
                  QByteArray(layout) + "  ToolButton24 = tool(\"ToolButton24\", QStyle::SP_FileIcon);\n"
                                       "  _notes->attach(PageControl1, QStringLiteral(\"NOTES\"));\n");
  EXPECT_EQ(MissingRows(r), QStringList({"ToolButton24 has no row in docs/architecture.md",
                                         "NOTES has no row in docs/architecture.md"}));
  // A new button of the checks window, connected to a handler that no row names.
  kf::test::Write(r + "/" + kMainWindowLayout, layout);
  kf::test::Write(r + "/" + kChecksWindow,
                  QByteArray(checks) + "  kf::Connect(BitBtn13, &QPushButton::clicked, this, &TForm12::BitBtn13Click);\n"
                                       "  // &TForm12::BitBtn14Click in a comment\n");
  EXPECT_EQ(MissingRows(r), QStringList({"TForm12::BitBtn13Click of the checks window has no row in docs/architecture.md"}));
}

}  // namespace
