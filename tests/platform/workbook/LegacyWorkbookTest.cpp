// Legacy .xls workbooks are read in a process of their own under limits: a file that makes FreeXL
// crash, or one that goes past the limits, is an error of that file; a sound file gives its cells.
#include <gtest/gtest.h>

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

// What FreeXL dies on, and what goes past a limit, ends in the file's error: the process that reads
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
      {"FreeXL crashes", "legacy-crashes-freexl.xls", {}, "the legacy workbook is damaged: its reader stopped on it"},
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
