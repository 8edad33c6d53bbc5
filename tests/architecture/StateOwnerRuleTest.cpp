// Each group of the program state (kinfolio/app/ProgramState.h) is written by the part of the program
// that owns it; another part that must change it asks the owner, through a method named by what it
// wants (on the owner's page, or on the main window's port). A field written from afar hides who
// changes what the owner shows.
//
// The rule, over the code (comments and literals blanked) of every .h and .cpp under kinfolio/: a
// field of an owned group may be assigned (=, +=, -=, ..., ++, --) or changed by a mutating call
// (clear, append, ...) only in its owner's files. A read passes everywhere, and so does a comparison.
// A write through a reference taken to the group is not seen.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "CodeText.h"
#include "PlantedFile.h"

namespace {

using kf::test::CodeOnly;

struct OwnedGroup {
  const char* group;  // the member of PS
  QStringList ownerPrefixes;  // paths, from the source root, of the files that may write it
};

// The pedigree page owns what it shows of the current person.
const OwnedGroup kGroups[] = {
    {"pedigree", {QStringLiteral("kinfolio/persons/PedigreeTab")}},
};

// Every write of an owned group's field outside its owner's files, as "file:line: the line".
QStringList WritesFromAfar(const QString& root) {
  QStringList out;
  kf::test::ForEachSource(root, {"kinfolio"}, out, [&](const QString& rel, const QString& text) {
    const QString code = CodeOnly(text);
    std::map<qsizetype, QString> lines;
    for (const OwnedGroup& g : kGroups) {
      if (std::any_of(g.ownerPrefixes.begin(), g.ownerPrefixes.end(), [&](const QString& p) { return rel.startsWith(p); }))
        continue;
      const QString field = QStringLiteral(R"re(\bPS\s*\.\s*%1\s*\.\s*\w+(?:\s*\[[^\]]*\])*)re").arg(QLatin1String(g.group));
      const QRegularExpression writes(
          field + QStringLiteral(R"re(\s*(?:(?:[-+*/%&|^]|<<|>>)?=(?!=)|\+\+|--))re") +  // an assignment, an increment
          QStringLiteral(R"re(|(?:\+\+|--)\s*)re") + field +                                // a prefix increment
          QStringLiteral("|") + field +
          QStringLiteral(R"re(\s*\.\s*(?:clear|append|prepend|insert|remove|replace|resize|fill|push_back|swap|chop|truncate)\s*\()re"));
      for (auto m = writes.globalMatch(code); m.hasNext();) {
        const qsizetype line = code.left(m.next().capturedStart()).count('\n') + 1;
        lines[line] = text.section('\n', int(line - 1), int(line - 1)).trimmed();
      }
    }
    for (const auto& [line, shown] : lines) out << QStringLiteral("%1:%2: %3").arg(rel).arg(line).arg(shown);
  });
  return out;
}

}  // namespace

TEST(StateOwnerRule, EachOwnedGroupOfTheProgramStateIsWrittenOnlyByItsOwner) {
  const QStringList found = WritesFromAfar(QStringLiteral(KF_SOURCE_DIR));
  EXPECT_TRUE(found.isEmpty())
      << "PS.pedigree is written by the pedigree page (kinfolio/persons/PedigreeTab*); ask it through a method "
         "named by intent, on PedigreeTab or MainWindowPort:\n"
      << found.join('\n').toStdString();
}

TEST(StateOwnerRule, AWriteFromAfarIsCaughtWithItsFileAndLineAndReadsPass) {
  const kf::test::PlantedCase cases[] = {
      {"kinfolio/records/EventsTabHandlers.cpp",
       "void EventsTab::_eventsShow() {\n  PS.pedigree.CurrentPersonSex = Text(list, QStringLiteral(\"Sex\"));\n}\n",
       {"kinfolio/records/EventsTabHandlers.cpp:2"}},
      // A chained assignment, on two lines of one file, and a slot of an array.
      {"kinfolio/shell/A.cpp",
       "PS.pedigree.PedigreeFatherId = PS.pedigree.PedigreeMotherId = 0;\nint n = 0;\n"
       "PS . pedigree . SheetPictureFile[k + 1] = name;\n",
       {"kinfolio/shell/A.cpp:1", "kinfolio/shell/A.cpp:3"}},
      {"kinfolio/persons/SeekTab.cpp", "if (found)\n  ++PS.pedigree.ChildCount;\nPS.pedigree.ChildCount += 2;\n",
       {"kinfolio/persons/SeekTab.cpp:2", "kinfolio/persons/SeekTab.cpp:3"}},
      {"kinfolio/charts/A.h", "inline void F() { PS.pedigree.CurrentPicturePath.clear(); }\n", {"kinfolio/charts/A.h:1"}},
      {"kinfolio/records/A.cpp", "PS.pedigree.FilteredEventCount--;\n", {"kinfolio/records/A.cpp:1"}},
      // Allowed: reads and comparisons anywhere, words in comments and texts, the owner's own files,
      // and another group of the state.
      {"kinfolio/charts/A.cpp",
       "root.sex = PS.pedigree.CurrentPersonSex;\nif (PS.pedigree.CurrentPersonId == id) F();\n"
       "const bool other = PS.pedigree.ChildCount != 0 && PS.pedigree.ChildCount <= 4;\n",
       {}},
      {"kinfolio/records/A.cpp",
       "// PS.pedigree.CurrentPersonId = id was written here\nconst char* m = \"PS.pedigree.ChildCount = 0\";\n", {}},
      {"kinfolio/persons/PedigreeTabHandlers.cpp", "PS.pedigree.CurrentPersonId = 0;\n", {}},
      {"kinfolio/persons/SeekTab.cpp", "PS.navigation.SearchPickedPersonId = id;\n", {}},
  };
  kf::test::ExpectPlantedPlaces(cases, WritesFromAfar, QStringLiteral("PS"));
}
