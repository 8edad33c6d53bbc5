// Legacy .xls workbooks are read in a process of their own under limits: a damaged file, or one that
// goes past the limits, is an error of that file that says why; a sound file gives its cells, texts
// that run over many records included.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/workbook/LegacyWorkbook.h"
#include "platform/workbook/WorkbookReader.h"
#include "support/TestSupport.h"

namespace kf::test {
namespace {

using workbook::ReadLimits;
using workbook::WorkbookReader;

// Under AddressSanitizer or ThreadSanitizer the reader's process is not held to an address-space
// limit (the sanitizer's shadow memory takes terabytes of it), so the case of too little memory has
// nothing to show there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

QString Fixture(const char* name) { return QStringLiteral(KF_SOURCE_DIR "/tests/platform/workbook/fixtures/") + QLatin1String(name); }

QVector<QStringList> Rows(WorkbookReader& r, int sheet, int columns) {
  QVector<QStringList> out;
  QString error;
  EXPECT_TRUE(r.ReadRows(sheet, columns, [&](int row, const QStringList& cells) {
    out.push_back(QStringList{QString::number(row)} + cells);
    return true;
  }, &error)) << error.toStdString();
  return out;
}

TEST(LegacyWorkbook, TheSoundFileGivesItsCells) {
  QString error;
  const auto r = WorkbookReader::Open(Fixture("legacy.xls"), &error);
  ASSERT_TRUE(r) << error.toStdString();
  EXPECT_EQ(r->format(), WorkbookReader::Format::Xls);
  ASSERT_EQ(r->sheets().size(), 1);
  EXPECT_EQ(r->sheets()[0].name, "Persons");
  const QVector<QStringList> expected = {{"1", "Person_id", "Surname", "", ""}, {"2", "1", "Brontë", "12 MAR 1920", ""}};
  EXPECT_EQ(Rows(*r, 0, 4), expected);
  EXPECT_EQ(r->progress(), 100);
}

// A damaged file, and one that goes past a limit, ends in the file's error: the process that reads
// goes on.
TEST(LegacyWorkbook, ACrashOrALimitOfTheReaderIsAnErrorOfTheFile) {
  struct Case {
    const char* name;
    const char* file;
    ReadLimits limits;
    const char* error;
  };
  ReadLimits tinyOutput;
  tinyOutput.maxLegacyOutputBytes = 16;
  ReadLimits tinyMemory;
  tinyMemory.maxLegacyReaderMemory = 4 << 20;  // too little for the reader to start
  const Case cases[] = {
      {"a record's length changed", "legacy-crashes-freexl.xls", {},
       "not a workbook: the legacy file is damaged: the sheet \"Persons\" is cut short"},
      {"more cells than allowed", "legacy.xls", tinyOutput, "the legacy workbook is damaged: reading it went past the limits"},
      {"no memory for the reader", "legacy.xls", tinyMemory, "the legacy workbook is damaged"},
  };
  for (const Case& c : cases) {
    if (&c.limits == &cases[2].limits && kUnderSanitizer) continue;  // see kUnderSanitizer
    QString error;
    const auto r = WorkbookReader::Open(Fixture(c.file), &error, c.limits);
    EXPECT_FALSE(r) << c.name;
    EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << c.name << ": " << error.toStdString();
  }
}

// The values of row `r` (1 to 240) of the sheet "Persons" of libreoffice-long-notes.xls.
QStringList LongNotesRow(int r) {
  const QString phrase = QString::fromUtf8("Hélène de Besançon, François à Zürich ");
  QString note;
  if (r % 40 == 0) {
    const QString base = phrase + (r % 80 == 0 ? QString::fromUtf8("Łódź Ω ") : QString());
    const int n = 9000 + (r * 7919) % 21000;
    note = base.repeated(n / base.size() + 1).left(n) + QStringLiteral(" #%1").arg(r);
  } else if (r % 13 == 0) {
    note = QStringLiteral("Line one of %1\nline two").arg(r);
  } else if (r % 3 == 0) {
    note = QStringLiteral("Short note %1").arg(r);
  }
  QStringList row = {QString::number(r), QStringLiteral("Sur%1").arg(r % 97), QStringLiteral("Given%1").arg(r)};
  if (!note.isEmpty()) row << note;
  return row;
}

// A workbook that LibreOffice wrote, with shared strings longer than a record, some stored in one
// byte a character and some in two: every text comes back whole.
TEST(LegacyWorkbook, ALibreOfficeWorkbookOfLongNotesReadsWhole) {
  QString error;
  const auto r = WorkbookReader::Open(Fixture("libreoffice-long-notes.xls"), &error);
  ASSERT_TRUE(r) << error.toStdString();
  ASSERT_EQ(r->sheets().size(), 2);
  EXPECT_EQ(r->sheets()[0].name, "Persons");
  EXPECT_EQ(r->sheets()[1].name, "Events");
  EXPECT_EQ(r->DeclaredRowCount(0), 241);
  const QVector<QStringList> rows = Rows(*r, 0, 4);
  ASSERT_EQ(rows.size(), 241);
  EXPECT_EQ(rows[0], (QStringList{"1", "Person_id", "Surname", "Given", "Note"}));
  int longNotes = 0;
  for (int i = 1; i <= 240; ++i) {
    QStringList want = QStringList{QString::number(i + 1)} + LongNotesRow(i);
    while (want.size() < 5) want << QString();
    ASSERT_EQ(rows[i], want) << "row " << i + 1 << ", note of " << want[4].size() << " characters";
    longNotes += want[4].size() > 8224;
  }
  EXPECT_EQ(longNotes, 6);
  EXPECT_EQ(Rows(*r, 1, 2), (QVector<QStringList>{{"1", "Event_id", "Place"}, {"2", "1", QString::fromUtf8("Zürich")}}));
}

// Files that are not workbooks of the format at all, or cut short, say why in words.
TEST(LegacyWorkbook, AFileThatCannotBeReadSaysWhy) {
  QByteArray sound;
  {
    QFile f(Fixture("legacy.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    sound = f.readAll();
  }
  // The directory's first sector chained to itself in the sector table.
  const auto u32 = [](const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
  };
  QByteArray loop = sound;
  const quint32 directory = u32(sound, 0x30), table = u32(sound, 0x4C);
  const int entry = int((table + 1) * 512 + 4 * directory);
  for (int i = 0; i < 4; ++i) loop[entry + i] = char(directory >> (8 * i));
  std::vector<workbook::LegacySheet> sheets;
  const struct {
    const char* name;
    QByteArray bytes;
    const char* why;
  } cases[] = {
      {"the header alone", sound.left(512), "the legacy file is damaged: "},
      {"half the file", sound.left(sound.size() / 2), "the legacy file is damaged: "},
      {"the signature and zeros", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0'),
       "the legacy file is damaged: its sector size is not one of the format"},
      {"a chain in a loop", loop, "the legacy file is damaged: a chain of its sectors runs in a loop"},
  };
  for (const auto& c : cases) {
    QString why;
    EXPECT_FALSE(workbook::ReadLegacyWorkbook(c.bytes, sheets, &why)) << c.name;
    EXPECT_TRUE(why.startsWith(QLatin1String(c.why))) << c.name << ": " << why.toStdString();
    EXPECT_FALSE(why.contains(QLatin1String("code"))) << c.name;
    EXPECT_TRUE(sheets.empty());
  }
}

TEST(LegacyWorkbook, AMissingReaderIsSaid) {
  const QString kept = workbook::LegacyReaderProgram();
  workbook::SetLegacyReaderProgram(QStringLiteral("/nonexistent/kf_xlsreader"));
  QString error;
  EXPECT_FALSE(WorkbookReader::Open(Fixture("legacy.xls"), &error));
  workbook::SetLegacyReaderProgram(kept);
  EXPECT_EQ(error, "the reader of legacy workbooks /nonexistent/kf_xlsreader is missing");
}

}  // namespace
}  // namespace kf::test
