// The count of individual records that the import checks against the person capacity before it
// changes anything: it reads the lines as the import's document does, so it counts the persons that
// the import would make, in every character set and with every line end.
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "kinfolio/gedcom/format/GedcomCharset.h"
#include "kinfolio/gedcom/format/GedcomDocument.h"
#include "kinfolio/gedcom/format/GedcomReader.h"
#include "support/TestSupport.h"

namespace kf::gedcom {
namespace {

// The individual records of the document that the import builds from the bytes.
qint64 DocumentIndividuals(const QByteArray& bytes) {
  const GedcomDocument doc(GedcomUtf8(bytes, DetectCharset(bytes)));
  qint64 n = 0;
  for (int r : doc.records()) n += doc.code(r) == Tag(u"INDI");
  return n;
}

TEST(GedcomIndividualCount, CountsTheLevelZeroIndividualRecordsAsTheImportReadsThem) {
  const struct {
    const char* name;
    const char* text;
    qint64 count;
  } cases[] = {
      {"empty", "", 0},
      {"with cross-references", "0 HEAD\n0 @I1@ INDI\n1 NAME A\n0 @I2@ INDI\n0 @F1@ FAM\n0 TRLR\n", 2},
      {"carriage returns, no final line end", "0 @I1@ INDI\r\n0 @I2@ INDI\r0 @I3@ INDI", 3},
      {"the three line ends in one text", "0 @I1@ INDI\r\n1 NAME A\n0 @I2@ INDI\r1 SEX M\r\n0 @I3@ INDI\n", 3},
      {"byte order mark and leading blanks", "\xEF\xBB\xBF" "0 @I1@ INDI\n  0 @I2@ INDI\n", 2},
      {"tabs between the parts", "0\t@I1@\tINDI\n\t0 INDI\n", 2},
      {"without cross-reference, trailing blank", "0 INDI \n", 1},
      {"other levels and tags", "1 INDI\n0 @I1@ INDIVIDUAL\n0 @I1@ FAM\n2 @I1@ INDI\n01 @I1@ INDI\n", 0},
      // "00" is level 0 to the import, which makes a person of the record.
      {"a level written 00", "00 @I1@ INDI\n", 1},
      {"a note that mentions INDI", "0 @N1@ NOTE 0 @I9@ INDI\n1 CONT 0 @I8@ INDI\n", 0},
      {"empty and unreadable lines between records", "0 @I1@ INDI\n\n   \nxyz\n0 @I2@ INDI\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes(c.text);
    EXPECT_EQ(CountIndividualRecords(bytes), c.count);
    EXPECT_EQ(DocumentIndividuals(bytes), c.count);
    // The same text in UTF-16, with its byte order mark or without, in either order of bytes.
    const QString text = QString::fromLatin1(c.text).remove(QStringLiteral("\xEF\xBB\xBF"));
    for (const auto kind : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE})
      for (const bool bom : {true, false}) {
        if (!bom && !text.startsWith(u'0')) continue;  // UTF-16 without a mark is known by its first "0"
        SCOPED_TRACE(kind == QStringEncoder::Utf16LE ? (bom ? "UTF-16LE with its mark" : "UTF-16LE")
                                                     : (bom ? "UTF-16BE with its mark" : "UTF-16BE"));
        QStringEncoder encoder(kind, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        const QByteArray utf16 = encoder.encode(text);
        EXPECT_EQ(CountIndividualRecords(utf16), c.count);
        EXPECT_EQ(DocumentIndividuals(utf16), c.count);
      }
  }
}

// The project's sample files: the count is the persons that the import's document holds, and the
// sample of the capacity test holds 14.
TEST(GedcomIndividualCount, TheSampleFilesCountTheRecordsOfTheImportsDocument) {
  const QDir dir(kf::test::TestDataDir() + QStringLiteral("gedcom/"));
  const QStringList names = dir.entryList({QStringLiteral("*.ged")}, QDir::Files, QDir::Name);
  ASSERT_GE(names.size(), 8) << "sample files missing in " << dir.path().toStdString();
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const qint64 count = CountIndividualRecords(bytes);
    EXPECT_GT(count, 0);
    EXPECT_EQ(count, DocumentIndividuals(bytes));
    if (name == QLatin1String("bronte.ged")) {
      EXPECT_EQ(count, 14);
    }
  }
}

}  // namespace
}  // namespace kf::gedcom
