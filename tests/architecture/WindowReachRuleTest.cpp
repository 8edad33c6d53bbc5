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
//
// Nor does a window reach into another window's members. Every window of a program is a class TFormN
// (or TForm_Print_N) with its global, or its owner's member, FormN; its files are those in the folder
// of the header that defines the class whose name is the header's base name, alone or followed by one
// of the role suffixes Texts, Layout, Handlers, Commands, Database or Services (TForm1 of Kinfolio:
// shell/MainWindow.h, MainWindowCommands.cpp, MainWindowTexts.cpp, ...; TForm2: persons/EventDetailsWindow.h,
// .cpp and EventDetailsWindowTexts.cpp). Outside those files, "FormN->" may only call a method:
// FormN->member followed by anything but "(" is a use of a data member (a widget, a component, a
// callback, a flag) and fails as "file:line: FormN->member". Any data member, not only those of a
// widget type: the type of a member is declared in lists ("QLabel *Label1, *Label2"), in a base class
// (the chart windows' bookmarks) or as a class of the project's own, which a test reading declarations
// would miss; a data member read from afar is the same dependency whatever its type. The window's
// class is looked up in the program (the top folder) where the use is, so that Kinquick's Form2 is
// not Kinfolio's.
//
// Nor does a window use the widgets of its own pages: a page (a member of the window declared in its
// header as a pointer to a class whose name ends in Tab, "PedigreeTab* _pedigree;") sets itself up in
// its own files, and in the window's files "_page->member" not followed by "(" fails as
// "file:line: _page->member".
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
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

// The role suffixes of a window's files beside its header's base name.
const QStringList& WindowFileRoles() {
  static const QStringList roles{QString(),          QStringLiteral("Texts"),    QStringLiteral("Layout"),
                                 QStringLiteral("Handlers"), QStringLiteral("Commands"), QStringLiteral("Database"),
                                 QStringLiteral("Services")};
  return roles;
}

// Whether `file` (relative to the root) is one of the files of the window whose class is defined in
// the header `header`.
bool IsWindowFile(const QString& file, const QString& header) {
  const QFileInfo h(header), f(file);
  if (h.path() != f.path() || (f.suffix() != QLatin1String("h") && f.suffix() != QLatin1String("cpp"))) return false;
  for (const QString& role : WindowFileRoles())
    if (f.completeBaseName() == h.completeBaseName() + role) return true;
  return false;
}

// A window's class defined in a header ("class TForm2 : ...").
const QRegularExpression& WindowClassDefined() {
  static const QRegularExpression defined(R"re(\bclass\s+(TForm(?:\d+|_\w+))\s*(?:final\s*)?[:{])re");
  return defined;
}

// Each `name->member` of the code `text` of `rel` that `reach` matches (name, member, then an
// opening parenthesis when it is a call) and that is not a call, nor `allowed`, as
// "file:line: name->member".
void NonCallReaches(const QString& rel, const QString& text, const QRegularExpression& reach,
                    const std::function<bool(const QRegularExpressionMatch&)>& allowed, QStringList& out) {
  for (auto m = reach.globalMatch(text); m.hasNext();) {
    const QRegularExpressionMatch hit = m.next();
    if (!hit.captured(3).isEmpty() || (allowed && allowed(hit))) continue;  // a call of a method
    const qsizetype line = text.left(hit.capturedStart()).count('\n') + 1;
    out << QStringLiteral("%1:%2: %3->%4").arg(rel).arg(line).arg(hit.captured(1), hit.captured(2));
  }
}

// Every use of another window's data member in the programs' sources under `root`, as
// "file:line: FormN->member".
QStringList MemberReaches(const QString& root) {
  const QRegularExpression& defined = WindowClassDefined();
  static const QRegularExpression reach(R"re(\b(Form(?:\d+|_\w+))\s*->\s*(\w+)\s*(\(?))re");
  QStringList out;
  for (const char* top : {"kinfolio", "kinquick", "jotbook"}) {
    std::map<QString, QString> code;     // path -> code only, of the program's files
    std::map<QString, QString> headers;  // window class -> the header that defines it
    kf::test::ForEachSource(root, {top}, out, [&](const QString& rel, const QString& text) {
      code[rel] = CodeOnly(text);
      if (!rel.endsWith(QLatin1String(".h"))) return;
      for (auto m = defined.globalMatch(code[rel]); m.hasNext();) headers[m.next().captured(1)] = rel;
    });
    for (const auto& [rel, text] : code)
      NonCallReaches(rel, text, reach, [&, &rel = rel](const QRegularExpressionMatch& hit) {
        const auto header = headers.find(QLatin1Char('T') + hit.captured(1));
        return header != headers.end() && IsWindowFile(rel, header->second);
      }, out);
  }
  return out;
}

// Every use of a page's data member in the files of the window that holds the page, in the programs'
// sources under `root`, as "file:line: _page->member". A page is a member of the window declared in
// the window's header as a pointer to a class whose name ends in Tab ("PedigreeTab* _pedigree;").
QStringList PageMemberReaches(const QString& root) {
  const QRegularExpression& defined = WindowClassDefined();
  static const QRegularExpression page(R"re(\b\w+Tab\s*\*\s*(_\w+)\s*;)re");
  QStringList out;
  for (const char* top : {"kinfolio", "kinquick", "jotbook"}) {
    std::map<QString, QString> code;     // path -> code only, of the program's files
    std::map<QString, QStringList> pages;  // a window's header -> the names of its pages
    kf::test::ForEachSource(root, {top}, out, [&](const QString& rel, const QString& text) {
      code[rel] = CodeOnly(text);
      if (!rel.endsWith(QLatin1String(".h")) || !defined.match(code[rel]).hasMatch()) return;
      for (auto m = page.globalMatch(code[rel]); m.hasNext();) pages[rel] << m.next().captured(1);
    });
    for (const auto& [header, names] : pages) {
      const QRegularExpression reach(QStringLiteral(R"re(\b(%1)\s*->\s*(\w+)\s*(\(?))re").arg(names.join(u'|')));
      for (const auto& [rel, text] : code)
        if (IsWindowFile(rel, header)) NonCallReaches(rel, text, reach, nullptr, out);
    }
  }
  return out;
}

// A rule's findings over the real tree: none, or each on its line after what to do instead.
void ExpectNoFindings(const QStringList& found, const char* instead) {
  EXPECT_TRUE(found.isEmpty()) << instead << ":\n" << found.join('\n').toStdString();
}

// A planted file and what a rule reports on it, none when the code is allowed.
struct PlantedCase {
  const char* file;
  const char* code;
  QStringList found;
};

// Plants each case alone under `root` and expects what `rule` reports on the tree.
template <size_t N>
void ExpectPlantedFindings(const QString& root, const PlantedCase (&cases)[N],
                           const std::function<QStringList(const QString&)>& rule) {
  for (const PlantedCase& c : cases) {
    Write(root + "/" + c.file, c.code);
    EXPECT_EQ(rule(root), c.found) << c.code;
    QFile::remove(root + "/" + c.file);
  }
}

}  // namespace

TEST(WindowReachRule, TheProgramsReachNoWidgetByItsName) {
  ExpectNoFindings(NameLookups(QStringLiteral(KF_SOURCE_DIR)),
                   "a widget looked up by its object name; reach another window through MainWindowPort, ChartWindows "
                   "or Printouts (kinfolio/app), and a window's own widgets through its members");
}

TEST(WindowReachRule, ALookUpByNameIsCaughtWithItsFileAndLineAndTheWalksByTypePass) {
  QTemporaryDir dir;
  const QString r = dir.path();
  const PlantedCase cases[] = {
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
  for (const PlantedCase& c : cases) {
    Write(r + "/" + c.file, c.code);
    const QStringList found = NameLookups(r);
    EXPECT_EQ(Places(found), c.found) << c.code;
    // The finding quotes the line, so that the message shows the call without opening the file.
    for (const QString& f : found)
      EXPECT_TRUE(f.contains(QLatin1String("findChild")) || f.contains(QLatin1String("objectName"))) << f.toStdString();
    QFile::remove(r + "/" + c.file);
  }
}

TEST(WindowReachRule, AMemberOfAnotherWindowIsCaughtWithItsFileLineAndUseAndCallsPass) {
  QTemporaryDir dir;
  const QString r = dir.path();
  // The windows the cases reach: their headers define the classes, and so the windows' files.
  Write(r + "/kinfolio/persons/EventDetailsWindow.h", "class TForm2 : public QDialog {\n QLabel *Label1, *Label6;\n};\n");
  Write(r + "/kinfolio/shell/MainWindow.h", "class TForm1 : public QMainWindow, public MainWindowPort {\n SkinData SkinData1;\n};\n");
  Write(r + "/kinfolio/charts/AncestorChartWindow.h", "class TForm10 : public QDialog, public NavigableChart {};\n");
  Write(r + "/kinfolio/charts/FiveLevelChartWindow.h", "class TForm16 : public PrintableChartWindow {};\n");
  Write(r + "/kinfolio/shell/DatabaseNameDialog.h", "class TForm6 : public QDialog {\n QString RenameDescriptorPath;\n};\n");
  Write(r + "/kinfolio/publish/PersonListReport.h", "class TForm_Print_1 : public QWidget {};\n");
  Write(r + "/kinquick/ConversionWindow.h", "class TForm2 : public QDialog {\n QLineEdit* Edit1;\n};\n");
  const PlantedCase cases[] = {
      {"kinfolio/persons/PedigreeTabHandlers.cpp", "void F() {\n  Form2->Label6->setText(label);\n  Form2->Label1->show();\n}\n",
       {"kinfolio/persons/PedigreeTabHandlers.cpp:2: Form2->Label6", "kinfolio/persons/PedigreeTabHandlers.cpp:3: Form2->Label1"}},
      // Spaces, a line break and a namespace do not hide a use; neither does a member that is no widget
      // (a flag, a state, a panel of a base class) nor one that is only passed on.
      {"kinfolio/shell/MainWindowCommands.cpp",
       "for (QPushButton* b : {Form12\n   -> BitBtn1}) b->setEnabled(true);\nkf::Form6->RenameDescriptorPath = path;\n",
       {"kinfolio/shell/MainWindowCommands.cpp:1: Form12->BitBtn1",
        "kinfolio/shell/MainWindowCommands.cpp:3: Form6->RenameDescriptorPath"}},
      {"kinfolio/charts/AncestorChartPrintDialog.cpp",
       "const QImage s = RenderChartStrip(Form10->state, Form10->CurrentFrame(), Form10->pictures);\n",
       {"kinfolio/charts/AncestorChartPrintDialog.cpp:1: Form10->state",
        "kinfolio/charts/AncestorChartPrintDialog.cpp:1: Form10->pictures"}},
      {"kinfolio/charts/ChartWindowSet.cpp", "if (Form16) out.push_back(Form16->bookmarks);\n",
       {"kinfolio/charts/ChartWindowSet.cpp:1: Form16->bookmarks"}},
      {"kinfolio/shell/ConfigurationDialog.cpp", "Form1->SkinData1.setActive(on);\n",
       {"kinfolio/shell/ConfigurationDialog.cpp:1: Form1->SkinData1"}},
      // A file of the same base name in another folder, or of a name the roles do not make, is not the
      // window's; nor is a window without a header here.
      {"kinfolio/shell/EventDetailsWindowTexts.cpp", "Form2->Label6->clear();\n",
       {"kinfolio/shell/EventDetailsWindowTexts.cpp:1: Form2->Label6"}},
      {"kinfolio/persons/EventDetailsWindowExtra.cpp", "Form2->Label6->clear();\n",
       {"kinfolio/persons/EventDetailsWindowExtra.cpp:1: Form2->Label6"}},
      {"kinfolio/records/FamiliesTab.cpp", "run.Disable({BitBtn36, Form7->BitBtn1});\n",
       {"kinfolio/records/FamiliesTab.cpp:1: Form7->BitBtn1"}},
      // Kinquick's Form2 is its conversion window, whose files are not Kinfolio's event window's.
      {"kinquick/KinquickWindow.cpp", "const QString typed = Form2->Edit1->text();\nForm2->Ecrit_baseClick = [this] {};\n",
       {"kinquick/KinquickWindow.cpp:1: Form2->Edit1", "kinquick/KinquickWindow.cpp:2: Form2->Ecrit_baseClick"}},
      {"kinquick/EventDetailsWindow.cpp", "Form2->Edit1->clear();\n", {"kinquick/EventDetailsWindow.cpp:1: Form2->Edit1"}},
      // Allowed: calls of a window's methods, its own files (every role), comments and texts.
      {"kinfolio/persons/PedigreeTabHandlers.cpp",
       "Form2->move(1, 1);\nForm2->show();\nForm2 -> ShowEvent (title, label, spouse);\nif (Form2) Form2->hide();\n"
       "Form_Print_1->Preview();\n",
       {}},
      {"kinfolio/persons/EventDetailsWindow.cpp", "void TForm2::F() { Form2->Label6->hide(); }\n", {}},
      {"kinfolio/persons/EventDetailsWindowTexts.cpp", "Form2->Label1->setText(Tr(\"Conjoint\", \"Spouse\"));\n", {}},
      {"kinfolio/shell/MainWindowLayout.cpp", "Form1->SkinData1.setActive(true);\n", {}},
      {"kinfolio/charts/AncestorChartWindow.cpp", "Form10->Canvas->update();\n", {}},
      {"kinquick/ConversionWindow.cpp", "Form2->Edit1->clear();\n", {}},
      {"kinfolio/records/FamiliesTab.cpp",
       "// Form7->BitBtn1 is the couple list's print button\nconst char* m = \"Form7->BitBtn1\";\n", {}},
  };
  ExpectPlantedFindings(r, cases, MemberReaches);
}

TEST(WindowReachRule, NoWindowReachesIntoAnotherWindowsMembers) {
  ExpectNoFindings(MemberReaches(QStringLiteral(KF_SOURCE_DIR)),
                   "a window's data member used outside that window's files; give the window a method named by "
                   "what the caller wants done or known");
}

TEST(WindowReachRule, TheMainWindowUsesNoWidgetOfItsPages) {
  ExpectNoFindings(PageMemberReaches(QStringLiteral(KF_SOURCE_DIR)),
                   "a page's widget used by the window that holds the page; set it up in the page's own files and "
                   "give the page a method named by what the window wants done or known");
}

TEST(WindowReachRule, AWidgetOfAPageIsCaughtInItsWindowsFilesAndCallsPass) {
  QTemporaryDir dir;
  const QString r = dir.path();
  Write(r + "/kinfolio/shell/MainWindow.h",
        "class TForm1 : public QMainWindow, public MainWindowPort {\n PedigreeTab* _pedigree;\n"
        "  SeekEventsTab *_seek_events;\n  QTabWidget* PageControl1;\n};\n");
  const PlantedCase cases[] = {
      {"kinfolio/shell/MainWindowLayout.cpp",
       "StringGrid* sg1 = _pedigree->SG1;\nfor (int c = 0; c < 8; ++c) _seek_events\n  -> DBGrid6->setGridColumnWidth(c, 5);\n",
       {"kinfolio/shell/MainWindowLayout.cpp:1: _pedigree->SG1",
        "kinfolio/shell/MainWindowLayout.cpp:2: _seek_events->DBGrid6"}},
      {"kinfolio/shell/MainWindowCommands.cpp", "kf::Connect(f._pedigree->BitBtn34, &QPushButton::clicked, &f, g);\n",
       {"kinfolio/shell/MainWindowCommands.cpp:1: _pedigree->BitBtn34"}},
      // Allowed: the page's methods, a member of the window that is no page, comments and texts, and
      // files that are not the window's (the page's own).
      {"kinfolio/shell/MainWindowServices.cpp",
       "_pedigree->ShowPersonCount(3);\n_seek_events -> FillEventTypePickers (a, b);\nPageControl1->tabBar();\n"
       "// _pedigree->SG1 is the events grid\nconst char* m = \"_pedigree->Label15\";\n",
       {}},
      {"kinfolio/persons/PedigreeTabLayout.cpp", "_pedigree->SG1->hide();\n", {}},
  };
  ExpectPlantedFindings(r, cases, PageMemberReaches);
}
