// Jotbook's Print: the page goes out as one job named "*** SCRATCH PAD ***", sheet after sheet.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "support/PrintTargets.h"
#include "support/TestSupport.h"
#include "jotbook/JotbookWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Print.h"
#include "platform/system/Registry.h"

namespace kf::jotbook {
namespace {

// Drives the notepad's print action against substitute printers and reads back what came out.
// Every test starts from a temporary home holding a program folder, settings and a blank file for
// each page, and the window is created and shown only once these are in place. The text goes
// straight into a page's document, and click_print then sends it to whichever print target is in
// scope at that moment. The scripted dialogs supply the file name when the user is asked for one,
// and they record every message for the checks.
class JotbookPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    programDir = home.sub(QStringLiteral("program"));
    ASSERT_TRUE(WriteRegistryPathValue(programDir));
    QByteArray settings(955, '\0');
    // Byte 40 is the language code; 'E' selects the English wording that the tests compare, such
    // as "Jotbook Events.pdf".
    settings[40] = 'E';
    ASSERT_TRUE(home.writeSettings(settings));
    ASSERT_TRUE(QDir().mkpath(home.dataDir()));
    for (const PageFileName& p : kPageFileNames)
      ASSERT_TRUE(home.writeFile(QStringLiteral("data/Kinfolio/") + p.page, "{\\rtf1\\ansi }"));
    form.FormCreate();
    form.Show_FP();
  }
  test::TempHome home;
  QString programDir;
  // Declared before the form, so that it is destroyed after it: the window never outlives the
  // scripted dialogs or the temporary home.
  ScopedFakeDialogs dialogs;
  TForm1 form;
};

TEST_F(JotbookPrint, ThePageIsOneJobOfAsManySheetsAsItNeeds) {
  QTextCursor c(form.pages[1].editor->document());
  // The cursor moves past what it inserts, so the lines stand in the order 0 to 299.
  for (int i = 0; i < 300; ++i) c.insertText(QStringLiteral("Line %1 of the events page\n").arg(i));
  {
    // The inner scope removes the recording target before the PDF target is installed, so the
    // second click_print prints to the file. It also lets the job checks run where pdftotext is
    // missing.
    print::ScopedPrintTarget<print::RecordingPrintTarget> printer;
    form.click_print(1);
    ASSERT_EQ(printer.target.Printed().size(), 1);
    EXPECT_EQ(printer.target.Printed()[0].options.title, QStringLiteral("*** SCRATCH PAD ***"));
    EXPECT_GT(printer.target.Printed()[0].pages.size(), 1);
  }
  if (!test::HaveCommand(QStringLiteral("pdftotext"))) GTEST_SKIP() << "pdftotext not installed";
  QTemporaryDir out;
  print::ScopedPrintTarget<print::PdfFileTarget> pdf(out.path(), QStringLiteral("page"));
  form.click_print(1);
  ASSERT_EQ(pdf.target.Files().size(), 1);
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf.target.Files()[0], QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("Line 0 of the events page")));
  EXPECT_TRUE(text.contains(QStringLiteral("Line 299 of the events page")));
  // pdftotext ends each page with a form feed, so a single sheet already gives a count of 1.
  EXPECT_GT(text.count(QChar('\f')), 1);  // more than one sheet
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
}

TEST_F(JotbookPrint, WithoutAPrinterThePageGoesToThePdfFileTheUserNames) {
  if (!test::HaveCommand(QStringLiteral("pdftotext"))) GTEST_SKIP() << "pdftotext not installed";
  print::ScopedPrintTarget<test::WithoutPrinters> noPrinter;
  QTextCursor c(form.pages[1].editor->document());
  for (int i = 0; i < 120; ++i) c.insertText(QStringLiteral("Line %1 of the events page\n").arg(i));
  const QString folder = home.sub(QStringLiteral("prints"));
  const QString file = folder + QStringLiteral("events.pdf");
  // The answer has to be queued before the click, because the file dialog is answered while
  // click_print runs.
  dialogs.fake.fileAnswers.push_back(file);
  form.click_print(1);
  ASSERT_EQ(dialogs.fake.files.size(), 1);
  EXPECT_EQ(dialogs.fake.files[0].fileName, QStringLiteral("Jotbook Events.pdf"));
  EXPECT_EQ(dialogs.fake.files[0].title, QStringLiteral("Print to a PDF file"));
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_GE(test::PdfPages(file), 2);  // sheet after sheet
  const QString text = test::ToolOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Line 0 of the events page")));
  EXPECT_TRUE(text.contains(QStringLiteral("Line 119 of the events page")));
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());

  // Cancel: no file, no box.
  dialogs.fake.fileAnswers.push_back(std::nullopt);
  form.click_print(0);
  EXPECT_EQ(dialogs.fake.files.size(), 2);
  EXPECT_EQ(dialogs.fake.files[1].fileName, QStringLiteral("Jotbook Persons.pdf"));
  // Hidden files are listed too, so a leftover temporary file would also fail the comparison.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"events.pdf"});
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_TRUE(dialogs.fake.unexpected.isEmpty());
}

TEST_F(JotbookPrint, WithoutAPrinterItSaysSo) {
  print::ScopedPrintTarget<print::RecordingPrintTarget> printer;
  printer.target.hasPrinter = false;
  form.click_print(0);
  EXPECT_TRUE(printer.target.jobs.isEmpty());
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].text, print::NoPrinterText(false));
}

}  // namespace
}  // namespace kf::jotbook
