// The line table of a GEDCOM text: split on several threads it is the same as on one.
#include <gtest/gtest.h>

#include "kinfolio/gedcom/format/GedcomDocument.h"

namespace kf::gedcom {
namespace {

// Records with every kind of line the splitting has to get right at a piece boundary: the three line
// ends, empty and unreadable lines, level jumps, "0" lines that are no record ("0", "0 @X@" without a
// tag, "01 NAME"), a level-1 line whose value starts with "0", and a line before any record.
QByteArray Text(int records) {
  QByteArray t = "1 STRAY before the first record\n0 HEAD\n1 CHAR UTF-8\n";
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < records; ++i) {
    const QByteArray e = ends[i % 3];
    const QByteArray n = QByteArray::number(i);
    t += "0 @I" + n + "@ INDI" + e;
    t += "1 NAME Jean /Dupont" + n + "/" + e;
    t += "2 GIVN Jean" + e;
    t += "3 _X deep" + e;
    if (i % 4 == 0) t += "0" + e;                // unreadable: no tag
    if (i % 5 == 0) t += "0 @X" + n + "@" + e;   // unreadable: a cross-reference without tag
    if (i % 6 == 0) t += "01 NOTE zero-padded level" + e;
    t += "1 NOTE 0 starts this value" + e;
    t += e;                                       // empty line
    t += "  1 BIRT" + e;
    t += "3 DATE 1 JAN 1900" + e;                 // a jump from level 1 to 3
    t += "2 PLAC Lyon, Rhône" + e;
    if (i % 7 == 0) t += "no level here" + e;
    t += "1 NOTE @@ and @N" + n + "@" + e;
    t += "0 @N" + n + "@ NOTE text " + n + e;
    t += "1 CONC more" + e;
  }
  t += "0 TRLR\n";
  return t;
}

TEST(GedcomDocumentLines, SeveralThreadsGiveTheLinesOfOne) {
  const QByteArray text = Text(300);
  const GedcomDocument one(text, 1);
  ASSERT_GT(one.lineCount(), 3300);
  EXPECT_EQ(one.records().size(), size_t(2 + 2 * 300));
  EXPECT_EQ(one.unreadableLines(), 1 + 75 + 60 + 43);
  for (int threads : {2, 3, 4, 7}) {
    SCOPED_TRACE(threads);
    const GedcomDocument many(text, threads);
    ASSERT_EQ(many.lineCount(), one.lineCount());
    EXPECT_EQ(many.records(), one.records());
    EXPECT_EQ(many.unreadableLines(), one.unreadableLines());
    int differing = -1;
    for (int i = 0; i < one.lineCount() && differing < 0; ++i) {
      const GedcomLine a = one.at(i), b = many.at(i);
      if (a.level != b.level || a.parent != b.parent || a.code != b.code || a.tag != b.tag || a.xref != b.xref ||
          a.value != b.value)
        differing = i;
    }
    EXPECT_EQ(differing, -1) << "line " << differing;
  }
  // The tree itself: the jump from level 1 to 3 hangs DATE under BIRT, the padded level is level 1.
  const int birt = one.child(one.records()[1], Tag(u"BIRT"));
  ASSERT_GE(birt, 0);
  EXPECT_GE(one.child(birt, Tag(u"DATE")), 0);
  EXPECT_GE(one.child(one.records()[1], Tag(u"NOTE")), 0);
  EXPECT_EQ(one.value(one.lineCount() - 4), QStringLiteral("@ and @N299@"));
}

// Texts of readable lines only, of one kind of line end each, with and without a last line end: the
// pieces' lines follow each other as split, with nothing to close up.
TEST(GedcomDocumentLines, CleanTextsSplitOnThreadsGiveTheLinesOfOne) {
  for (const QByteArray& end : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
    for (const bool lastEnd : {true, false}) {
      SCOPED_TRACE(end.toStdString() + (lastEnd ? " ended" : " open"));
      QByteArray text = "0 HEAD" + end;
      for (int i = 0; i < 500; ++i)
        text += "0 @I" + QByteArray::number(i) + "@ INDI" + end + "1 NAME A /B/" + end + "2 GIVN A" + end;
      text += "0 TRLR";
      if (lastEnd) text += end;
      const GedcomDocument one(text, 1);
      ASSERT_EQ(one.lineCount(), 2 + 3 * 500);
      for (int threads : {2, 5}) {
        const GedcomDocument many(text, threads);
        ASSERT_EQ(many.lineCount(), one.lineCount());
        EXPECT_EQ(many.records(), one.records());
        for (int i = 0; i < one.lineCount(); ++i) {
          const GedcomLine a = one.at(i), b = many.at(i);
          ASSERT_TRUE(a.level == b.level && a.parent == b.parent && a.tag == b.tag && a.value == b.value)
              << threads << " threads, line " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kf::gedcom
