// The layers of the source tree, read from the includes: platform/ under the application base
// (kinfolio/app, its common share under it), the base under the subsystems, the subsystems under the
// main window (kinfolio/shell). An include against these arrows fails here, and so does a unit named
// by a number instead of what it holds, and a library without windows that links Qt Widgets.
#include <QDir>
#include <QHash>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CodeText.h"
#include "PlantedFile.h"

namespace {

const QStringList kSubsystems = {"persons", "records", "gedcom", "charts", "checks", "publish", "excel"};

// The layer a source file belongs to, as the folder under the root that names it.
QString LayerOf(const QString& path) {
  if (path.startsWith("platform/")) return "platform";
  if (path.startsWith("kinfolio/app/common/")) return "common";
  if (path.startsWith("kinfolio/app/")) return "app";
  if (path.startsWith("kinfolio/shell/") || path == "kinfolio/main.cpp") return "shell";
  if (path.startsWith("kinquick/") || path.startsWith("jotbook/")) return path.section('/', 0, 0);
  for (const QString& s : kSubsystems)
    if (path.startsWith("kinfolio/" + s + "/")) return s;
  return QString();
}

// Whether a file of layer `from` may include a header of layer `to`.
bool MayInclude(const QString& from, const QString& to) {
  if (to.isEmpty()) return true;  // system and library headers
  if (from == to) return true;
  if (to == "platform") return true;
  if (from == "platform") return false;
  if (to == "common") return true;  // every kinfolio layer and the companion programs
  if (from == "kinquick" || from == "jotbook" || from == "common") return false;
  if (to == "app") return from != "app";
  if (from == "shell") return to != "kinquick" && to != "jotbook";
  return false;  // a subsystem into another subsystem or into the main window
}

// Every include of a source file under `root` that goes against the layers, as "file -> header".
QStringList LayerViolations(const QString& root) {
  static const QRegularExpression include(R"re(^\s*#\s*include\s+"([^"]+)")re", QRegularExpression::MultilineOption);
  QStringList out;
  kf::test::ForEachSource(root, {"platform", "kinfolio", "kinquick", "jotbook"}, out,
                          [&](const QString& rel, const QString& text) {
                            for (auto m = include.globalMatch(text); m.hasNext();) {
                              const QString header = m.next().captured(1);
                              if (!MayInclude(LayerOf(rel), LayerOf(header))) out << rel + " -> " + header;
                            }
                          });
  return out;
}

// Every source file of the programs whose name is a unit number ("Kinfolio_fs11.cpp", "KinquickF2.h")
// instead of what it holds.
QStringList NumberedUnitFiles(const QString& root) {
  static const QRegularExpression numbered(
      R"re(^(Kinfolio_(fs\d+|FP|pri\d+|DM)|Kinquick(F\d+|FP)|Jotbook(F\d+|FP))(Texts)?\.(h|cpp)$)re");
  QStringList out;
  for (const char* top : {"kinfolio", "kinquick", "jotbook"}) {
    QDirIterator it(root + "/" + top, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      if (numbered.match(QFileInfo(file).fileName()).hasMatch()) out << QDir(root).relativeFilePath(file);
    }
  }
  return out;
}

// The link report CMake writes: the libraries without windows ("logic: a b") and, for every target
// they reach, its direct links ("a: b Qt6::Core").
struct LinkReport {
  QStringList logic;
  QHash<QString, QStringList> links;
};

LinkReport ParseLinkReport(const QString& text) {
  LinkReport r;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    const qsizetype colon = line.indexOf(QLatin1String(": "));  // names hold "::", never ": "
    if (colon < 0) continue;
    const QString name = line.left(colon);
    const QStringList items = line.mid(colon + 2).split(' ', Qt::SkipEmptyParts);
    if (name == QLatin1String("logic"))
      r.logic = items;
    else
      r.links.insert(name, items);
  }
  return r;
}

// The chain of links from `from` to `to` ("a -> b -> to"), or empty when `to` is out of reach.
QString LinkChain(const LinkReport& r, const QString& from, const QString& to) {
  QHash<QString, QString> cameFrom{{from, QString()}};
  QStringList queue{from};
  while (!queue.isEmpty()) {
    const QString t = queue.takeFirst();
    if (t == to) {
      QStringList chain;
      for (QString at = t; !at.isEmpty(); at = cameFrom.value(at)) chain.prepend(at);
      return chain.join(QLatin1String(" -> "));
    }
    for (const QString& next : r.links.value(t))
      if (!cameFrom.contains(next)) {
        cameFrom.insert(next, t);
        queue << next;
      }
  }
  return QString();
}

// Every library without windows that reaches Qt Widgets, as its chain of links.
QStringList WidgetLinks(const LinkReport& r) {
  QStringList out;
  for (const QString& lib : r.logic) {
    const QString chain = LinkChain(r, lib, QStringLiteral("Qt6::Widgets"));
    if (!chain.isEmpty()) out << chain;
  }
  return out;
}

using kf::test::Write;

}  // namespace

TEST(LayerRule, TheSourceTreeKeepsTheLayers) {
  const QStringList violations = LayerViolations(QStringLiteral(KF_SOURCE_DIR));
  EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

TEST(LayerRule, AnIncludeAgainstTheArrowsIsCaught) {
  QTemporaryDir dir;
  const QString r = dir.path();
  struct Case {
    const char* file;
    const char* header;
    bool allowed;
  };
  const Case cases[] = {
      {"kinfolio/persons/A.cpp", "kinfolio/charts/B.h", false},     // subsystem into subsystem
      {"kinfolio/gedcom/A.cpp", "kinfolio/shell/MainWindow.h", false},  // subsystem into the main window
      {"kinfolio/app/A.cpp", "kinfolio/persons/B.h", false},        // base into a subsystem
      {"kinfolio/app/common/A.cpp", "kinfolio/app/B.h", false},     // the shared part into the base
      {"platform/db/A.cpp", "kinfolio/app/B.h", false},             // platform into the program
      {"kinquick/A.cpp", "kinfolio/app/ProgramState.h", false},     // a companion into Kinfolio's base
      {"kinfolio/persons/A.cpp", "kinfolio/app/B.h", true},
      {"kinfolio/persons/A.cpp", "platform/forms/FormBuilder.h", true},
      {"kinfolio/shell/A.cpp", "kinfolio/charts/B.h", true},
      {"jotbook/A.cpp", "kinfolio/app/common/Texts.h", true},
  };
  for (const Case& c : cases) {
    Write(r + "/" + c.file, QByteArray("#include <QString>\n#include \"") + c.header + "\"\n");
    const QStringList found = LayerViolations(r);
    EXPECT_EQ(found.size(), c.allowed ? 0 : 1) << c.file << " -> " << c.header;
    QFile::remove(r + "/" + c.file);
  }
}

TEST(NamingRule, EveryUnitIsNamedByWhatItHolds) {
  const QStringList numbered = NumberedUnitFiles(QStringLiteral(KF_SOURCE_DIR));
  EXPECT_TRUE(numbered.isEmpty()) << numbered.join('\n').toStdString();
}

TEST(NamingRule, AFileNamedByAUnitNumberIsCaught) {
  QTemporaryDir dir;
  const QString r = dir.path();
  struct Case {
    const char* file;
    bool numbered;
  };
  const Case cases[] = {
      {"kinfolio/checks/Kinfolio_fs11.cpp", true},     {"kinfolio/persons/Kinfolio_fs2Texts.h", true},
      {"kinfolio/shell/Kinfolio_FP.h", true},          {"kinfolio/publish/Kinfolio_pri1.cpp", true},
      {"kinfolio/app/Kinfolio_DM.cpp", true},          {"kinquick/KinquickF2.cpp", true},
      {"jotbook/JotbookFPTexts.cpp", true},            {"kinfolio/checks/ChecksWindow.cpp", false},
      {"kinfolio/persons/PersonDialogTexts.h", false}, {"kinquick/KinquickWindow.h", false},
  };
  for (const Case& c : cases) {
    Write(r + "/" + c.file, "// unit\n");
    EXPECT_EQ(NumberedUnitFiles(r).size(), c.numbered ? 1 : 0) << c.file;
    QFile::remove(r + "/" + c.file);
  }
}

TEST(LinkRule, NoLibraryWithoutWindowsLinksQtWidgets) {
  QFile f(QStringLiteral(KF_LINK_REPORT));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << KF_LINK_REPORT;
  const LinkReport r = ParseLinkReport(QString::fromUtf8(f.readAll()));
  // The libraries of files and data are marked, and their links were followed down to Qt.
  for (const char* lib : {"kf_system", "kf_db", "kf_zip", "kf_workbook", "kinfolio_common", "kinfolio_gedcom_format",
                          "kinfolio_excel_exchange"}) {
    EXPECT_TRUE(r.logic.contains(QLatin1String(lib))) << lib;
    EXPECT_FALSE(LinkChain(r, QLatin1String(lib), QStringLiteral("Qt6::Core")).isEmpty()) << lib;
  }
  const QStringList widgets = WidgetLinks(r);
  EXPECT_TRUE(widgets.isEmpty()) << widgets.join('\n').toStdString();
}

TEST(LinkRule, ALibraryWithoutWindowsThatLinksWidgetsIsCaught) {
  struct Case {
    const char* report;
    const char* found;  // the chains found, one a line
  };
  const Case cases[] = {
      // Directly, through a window library, through a chain of two, in a private link.
      {"logic: kf_zip\nkf_zip: kf_system Qt6::Widgets\nkf_system: Qt6::Core\n", "kf_zip -> Qt6::Widgets"},
      {"logic: kinfolio_common\nkinfolio_common: kf_dialogs\nkf_dialogs: Qt6::Widgets\nQt6::Widgets: Qt6::Gui\n",
       "kinfolio_common -> kf_dialogs -> Qt6::Widgets"},
      {"logic: kinfolio_gedcom_format\nkinfolio_gedcom_format: kinfolio_common kf_db\nkinfolio_common: kf_system\n"
       "kf_db: kf_system\nkf_system: Qt6::Widgets\n",
       "kinfolio_gedcom_format -> kinfolio_common -> kf_system -> Qt6::Widgets"},
      // Two libraries, each caught; a window library that links Widgets is not a fault.
      {"logic: kf_db kf_zip\nkf_db: kf_dialogs\nkf_zip: Qt6::Widgets\nkf_dialogs: Qt6::Widgets\nkf_forms: Qt6::Widgets\n",
       "kf_db -> kf_dialogs -> Qt6::Widgets\nkf_zip -> Qt6::Widgets"},
      // Core and Gui are allowed, and so is a cycle of links.
      {"logic: kf_image\nkf_image: kf_system Qt6::Gui\nQt6::Gui: Qt6::Core\nkf_system: kf_image\n", ""},
      {"logic: kf_workbook\nkf_workbook: Qt6::Xml Qt6::Core\nkf_forms: Qt6::Widgets\n", ""},
  };
  for (const Case& c : cases) {
    const QStringList found = WidgetLinks(ParseLinkReport(QString::fromUtf8(c.report)));
    EXPECT_EQ(found.join('\n'), QString::fromUtf8(c.found)) << c.report;
  }
}
