// Print targets: PDF files read back with poppler's tools, recorded pages probed pixel by pixel, the
// no-printer message and the image placement on a page.
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Print.h"
#include "PrintTargets.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

using namespace kf::print;
using kf::test::PdfPages;
using kf::test::ToolOutput;

namespace {

// "595 x 842" style size of the first page, in points, rounded.
QSize PdfPageSize(const QString& file) {
  const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(ToolOutput("pdfinfo", {file}));
  // Without a match the result is an invalid size of -1 x -1, which equals no real page, so the
  // caller's comparison fails.
  if (!m.hasMatch()) return {};
  return QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
}

// A job starts with its first page open, so NewPage comes only before the second and later texts,
// and n texts give n pages. A failed assertion leaves this helper only, not the test that called
// it.
void WritePages(PrintJob& job, const QStringList& texts) {
  for (int i = 0; i < texts.size(); ++i) {
    if (i > 0) {
      ASSERT_TRUE(job.NewPage());
    }
    QFont f("DejaVu Sans");
    // Sizes follow the resolution so that the text looks alike on each target: a quarter inch high
    // (75 pixels at 300 dpi), with its baseline starting one inch from the left and top edges.
    f.setPixelSize(job.Resolution() / 4);
    job.Painter().setFont(f);
    job.Painter().drawText(QPoint(job.Resolution(), job.Resolution()), texts[i]);
  }
}

// The tests read their PDF files back with poppler's tools and are skipped where these are
// missing. Files go to a temporary home.
class PdfTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kf::test::HaveCommand("pdfinfo") || !kf::test::HaveCommand("pdftotext")) GTEST_SKIP() << "poppler-utils";
  }
  kf::test::TempHome home;
};

// Two jobs on one target must give two files, numbered in order, each with its own orientation.
TEST_F(PdfTargetTest, EachJobIsOneFileWithItsPagesOrientationAndText) {
  ScopedPrintTarget<PdfFileTarget> pdf(home.path(), "chart");
  // The scoped target takes the place of the program's printer until the end of the test, so code
  // that calls Printer() reaches it.
  ASSERT_EQ(&Printer(), &pdf.target);

  QString error;
  auto first = Printer().Begin({Orientation::Portrait, "first"}, &error);
  ASSERT_TRUE(first) << error.toStdString();
  EXPECT_EQ(first->Resolution(), 300);
  // A4 at 300 dpi, no margins.
  EXPECT_NEAR(first->PageRect().width(), 2480, 2);
  // 297 mm / 25.4 * 300 is 3507.9, and 210 mm gives 2480.3 for the width; the tolerance takes up
  // the rounding.
  EXPECT_NEAR(first->PageRect().height(), 3508, 2);
  WritePages(*first, {"Sosa one", "Sosa two", "Sosa three"});
  EXPECT_EQ(first->PageCount(), 3);
  ASSERT_TRUE(first->End(&error)) << error.toStdString();

  auto second = Printer().Begin({Orientation::Landscape, "second"});
  ASSERT_TRUE(second);
  // Landscape swaps the sides of the page itself, as the sizes of 842 x 595 below confirm in the
  // file.
  EXPECT_GT(second->PageRect().width(), second->PageRect().height());
  WritePages(*second, {"Landscape page"});
  ASSERT_TRUE(second->End());

  ASSERT_EQ(pdf.target.Files().size(), 2);
  const QString a = pdf.target.Files()[0], b = pdf.target.Files()[1];
  EXPECT_EQ(QFileInfo(a).fileName(), "chart-1.pdf");
  EXPECT_EQ(QFileInfo(b).fileName(), "chart-2.pdf");
  EXPECT_EQ(PdfPages(a), 3);
  EXPECT_EQ(PdfPages(b), 1);
  EXPECT_EQ(PdfPageSize(a), QSize(595, 842));
  EXPECT_EQ(PdfPageSize(b), QSize(842, 595));
  const QString text = ToolOutput("pdftotext", {a, "-"});
  EXPECT_TRUE(text.contains("Sosa one") && text.contains("Sosa three")) << text.toStdString();
  EXPECT_TRUE(ToolOutput("pdftotext", {b, "-"}).contains("Landscape page"));
}

TEST_F(PdfTargetTest, AbortedFailedAndAbandonedJobsLeaveNoFile) {
  // This target is called directly and not installed as the program's printer.
  PdfFileTarget pdf(home.path());
  {
    auto job = pdf.Begin({});
    ASSERT_TRUE(job);
    WritePages(*job, {"dropped"});
    job->Abort();
    EXPECT_FALSE(job->End());  // an aborted job cannot be ended any more
  }
  // A job abandoned by an exception between Begin and End.
  try {
    // The exception destroys the job while it is open, without End or Abort being called; that
    // alone must drop the half-written file.
    auto job = pdf.Begin({});
    ASSERT_TRUE(job);
    WritePages(*job, {"half"});
    throw std::runtime_error("database gone");
  } catch (const std::runtime_error&) {
  }
  // The target lists finished files only, and the folder is looked at as well, in case a file was
  // left there unlisted.
  EXPECT_TRUE(pdf.Files().isEmpty());
  EXPECT_TRUE(QDir(home.path()).entryList({"*.pdf"}, QDir::Files).isEmpty());

  // A folder that does not exist: Begin fails with a message naming the file.
  PdfFileTarget missing(home.path() + "no/such/folder");
  QString error;
  // Begin itself has to fail, before anything is drawn, so that the user hears of a wrong folder
  // at once. Without a given prefix the first file is called job-1.pdf.
  EXPECT_FALSE(missing.Begin({}, &error));
  EXPECT_TRUE(error.contains("job-1.pdf")) << error.toStdString();
}

// ---- the system's target: a PDF file where no printer is installed, the print dialog where some are ----

// Every file of a folder, hidden ones too.
QStringList FilesIn(const QString& folder) {
  // Hidden files matter because an unfinished print is kept in one. Sorting by name gives a fixed
  // order to compare with.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Characters that a file name cannot hold become blanks, runs of blanks shrink to one and the ends
// are trimmed. In a:b?<c>|"d" the pairs and triples of signs each leave one blank, and the last
// quote none: "a b c d". Leading dots go, an extension already there is not doubled, and a text
// with nothing left gives the program's name.
TEST(PdfFileName, ProposedNamesAreFileNamesOfTheWindowsText) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"Ann Root", "Ann Root.pdf"},
      {"Ann  Root", "Ann Root.pdf"},  // the photo tree's caption: blanks run together
      {"  Liste des couples  (Père-Mère ou Mari-Epouse) ", "Liste des couples (Père-Mère ou Mari-Epouse).pdf"},
      {"a/b\\c", "a b c.pdf"},
      {"..hidden", "hidden.pdf"},
      {"line\none\ttwo", "line one two.pdf"},
      {"report.PDF", "report.pdf"},
      {"*** SCRATCH PAD ***", "SCRATCH PAD.pdf"},
      {"a:b?<c>|\"d\"", "a b c d.pdf"},
      {"", "Kinfolio.pdf"},
      {" / ", "Kinfolio.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(PdfFileName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
}

// Builds on the PDF fixture for its tool check and home, and adds recorded dialogs and a system
// target that sees no printers. No real dialog opens; a test queues its answers before the call
// that asks.
class WithoutPrintersTest : public PdfTargetTest {
 protected:
  kf::ScopedFakeDialogs dialogs;
  kf::FakeDialogs& fake() { return dialogs.fake; }
  ScopedPrintTarget<kf::test::WithoutPrinters> system;
};

// The same file is printed twice, first in French and then in English, which covers the texts of
// both dialogs, the replacing of an older print and the folder remembered between them.
TEST_F(WithoutPrintersTest, TheSaveDialogNamesTheFileWhichHoldsThePagesAPrinterWouldGet) {
  const QString folder = home.sub("prints");
  const QString file = folder + "chart.pdf";
  EXPECT_TRUE(RequirePrinter(false));  // a PDF file can always be had: no "No printer is installed."
  for (const bool french : {true, false}) {
    // The answer has to be queued before Begin, which asks for the file name while it runs.
    fake().fileAnswers.push_back(file);
    // Begin must clear an old message on success, so the string starts out filled.
    QString error = "stale";
    auto job = Printer().Begin({Orientation::Landscape, "Chart base", "Ann Root", french}, &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    // The printer's layout: 1200 dpi, A4 landscape, the printable area 10 points inside the paper.
    EXPECT_EQ(job->Resolution(), 1200);
    EXPECT_EQ(job->orientation(), Orientation::Landscape);
    // In device pixels this is 822 * 1200 / 72 = 13700, and 575 * 1200 / 72 = 9583 for the height.
    // The offset of 10 points is 166 pixels after integer division, hence the tolerances.
    EXPECT_NEAR(job->PageRect().width(), (842 - 20) * 1200 / 72, 3);
    EXPECT_NEAR(job->PageRect().height(), (595 - 20) * 1200 / 72, 3);
    EXPECT_NEAR(job->PaperOffset().x(), 10 * 1200 / 72, 1);
    WritePages(*job, {"Sosa one", french ? "Sosa deux" : "Sosa two"});
    // Until the job ends the chosen name holds nothing: the pages go to a hidden file beside it.
    if (french) {
      // Checked in the first round only: in the second the name already holds the French print.
      EXPECT_FALSE(QFileInfo::exists(file));
      EXPECT_EQ(FilesIn(folder).size(), 1);
    }
    // Only a successful End puts the finished file under the chosen name.
    ASSERT_TRUE(job->End(&error)) << error.toStdString();
  }
  ASSERT_EQ(fake().files.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const kf::FileRequest& r = fake().files[i];
    const bool french = i == 0;
    EXPECT_EQ(r.mode, kf::FileRequest::Save);
    EXPECT_EQ(r.title, french ? QString::fromUtf8("Imprimer dans un fichier PDF") : QString("Print to a PDF file"));
    EXPECT_EQ(r.filter, french ? QString("Fichiers PDF (*.pdf)") : QString("PDF files (*.pdf)"));
    EXPECT_EQ(r.fileName, "Ann Root.pdf");
    // The suffix lets the dialog complete a name typed without one, and the prompt asks before an
    // existing file is replaced.
    EXPECT_EQ(r.defaultSuffix, "pdf");
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_TRUE(QFileInfo(r.initialDir).isDir()) << r.initialDir.toStdString();
  }
  // The second dialog opens where the first file went.
  EXPECT_EQ(QDir(fake().files[1].initialDir).absolutePath(), QDir(folder).absolutePath());
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(FilesIn(folder), QStringList{"chart.pdf"});  // the second replaced the first, nothing beside
  // Two pages and the English text below show that the second print replaced the first and was not
  // added to it.
  EXPECT_EQ(PdfPages(file), 2);
  EXPECT_EQ(PdfPageSize(file), QSize(842, 595));
  // Readable as any file the user writes, not private as a temporary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The process mask can be read only by setting it, so it is set to 0 above and put back at once.
  const int mode = int(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup));
  // A file the user creates gets each permission that the mask does not take away. With a mask of
  // 022, group and others may read and the group may not write.
  const int expected = ((mask & S_IRGRP) ? 0 : int(QFile::ReadGroup)) | ((mask & S_IROTH) ? 0 : int(QFile::ReadOther)) |
                       ((mask & S_IWGRP) ? 0 : int(QFile::WriteGroup));
  EXPECT_EQ(mode, expected);
  const QString text = ToolOutput("pdftotext", {file, "-"});
  EXPECT_TRUE(text.contains("Sosa one") && text.contains("Sosa two")) << text.toStdString();
  // The job's title goes into the document's properties, while the proposed name "Ann Root" serves
  // the file name.
  EXPECT_TRUE(ToolOutput("pdfinfo", {file}).contains(QRegularExpression(R"(Title:\s+Chart base)")));

  // Without a proposed name the job's title gives it.
  fake().fileAnswers.push_back(std::nullopt);
  // The dialog is cancelled here, since its recorded request is enough to see the proposed name.
  EXPECT_FALSE(Printer().Begin({Orientation::Portrait, "*** SCRATCH PAD ***"}));
  EXPECT_EQ(fake().files.last().fileName, "SCRATCH PAD.pdf");
}

// A cancelled dialog and a failure both give no job; the empty error is what tells them apart, and
// it keeps StartPrint from showing a message box.
TEST_F(WithoutPrintersTest, CancelStartsNoJobWritesNothingAndSaysNothing) {
  const QString folder = home.sub("prints");
  fake().fileAnswers.push_back(std::nullopt);
  // The old text must be cleared, or the cancel would be taken for a failure.
  QString error = "stale";
  EXPECT_FALSE(Printer().Begin({}, &error));
  EXPECT_TRUE(error.isEmpty());
  fake().fileAnswers.push_back(std::nullopt);
  EXPECT_FALSE(StartPrint({}));
  EXPECT_EQ(fake().files.size(), 2);
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_TRUE(fake().unexpected.isEmpty());
  EXPECT_TRUE(FilesIn(folder).isEmpty());
}

// An existing file may be replaced only by a print that was completed, so neither an abort nor an
// exception may touch it.
TEST_F(WithoutPrintersTest, AnAbortedJobLeavesTheFileThatWasThereAndAFolderThatCannotBeWrittenIsNamed) {
  const QString folder = home.sub("prints");
  const QString file = folder + "tree.pdf";
  ASSERT_TRUE(home.writeFile("prints/tree.pdf", "the older print"));
  fake().fileAnswers.push_back(file);
  {
    auto job = Printer().Begin({});
    ASSERT_TRUE(job);
    WritePages(*job, {"dropped"});
    job->Abort();
  }
  fake().fileAnswers.push_back(file);
  try {
    auto job = Printer().Begin({});
    ASSERT_TRUE(job);
    throw std::runtime_error("database gone");
  } catch (const std::runtime_error&) {
  }
  // The content is compared and not just the name, because a file emptied or half overwritten
  // would still be listed.
  EXPECT_EQ(home.readFile("prints/tree.pdf"), "the older print");
  EXPECT_EQ(FilesIn(folder), QStringList{"tree.pdf"});

  const QString missing = home.path() + "no/such/folder/tree.pdf";
  fake().fileAnswers.push_back(missing);
  QString error;
  EXPECT_FALSE(Printer().Begin({}, &error));
  EXPECT_TRUE(error.startsWith("Cannot write the PDF file " + missing)) << error.toStdString();
  fake().fileAnswers.push_back(missing);
  // Here the failure goes through StartPrint, which shows it in a box. The frame of the message is
  // French, while the reason is the same text that Begin returned above.
  EXPECT_FALSE(StartPrint({Orientation::Portrait, "Kinfolio", "tree", true}));
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, PrintFailedText(true, error));
}

TEST_F(PdfTargetTest, WithPrintersThePrintDialogOffersThemAndAFileAndCancelPrintsNothing) {
  kf::ScopedFakeDialogs dialogs;
  ScopedPrintTarget<kf::test::WithPrinters> system;
  const QString file = home.sub("prints") + "dialog.pdf";
  // Cancel: no job, nothing to report.
  QString error = "stale";
  // A queued handler is run in place of showing the dialog, and its return value counts as the
  // dialog's result.
  dialogs.fake.modalAnswers.push_back([](QDialog& d) {
    d.reject();
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(Printer().Begin({Orientation::Landscape, "Chart base"}, &error));
  EXPECT_TRUE(error.isEmpty());
  // The user picks the PDF file in the dialog.
  QString shownTitle;
  bool offersFile = false, landscape = false;
  // The handler notes what the dialog was set up with and then acts as the user. It holds
  // references to locals of this test, which is sound because it runs inside the Begin call below.
  dialogs.fake.modalAnswers.push_back([&](QDialog& d) {
    auto* dialog = qobject_cast<QPrintDialog*>(&d);
    // Any other kind of dialog is turned down, so Begin yields no job and the assertion after it
    // stops the test.
    if (!dialog) return int(QDialog::Rejected);
    offersFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
    landscape = dialog->printer()->pageLayout().orientation() == QPageLayout::Landscape;
    shownTitle = dialog->printer()->docName();
    // Setting the output file stands for the user's choice of printing to a file.
    dialog->printer()->setOutputFileName(file);
    return int(QDialog::Accepted);
  });
  auto job = Printer().Begin({Orientation::Landscape, "Chart base"}, &error);
  ASSERT_TRUE(job) << error.toStdString();
  WritePages(*job, {"From the dialog"});
  ASSERT_TRUE(job->End(&error)) << error.toStdString();
  // Both calls of Begin asked through the print dialog, the cancelled one included.
  EXPECT_EQ(dialogs.fake.modals, (QStringList{"PrintDialog", "PrintDialog"}));
  EXPECT_TRUE(dialogs.fake.files.isEmpty());  // no save dialog of our own beside the print dialog
  EXPECT_TRUE(offersFile);
  EXPECT_TRUE(landscape);
  EXPECT_EQ(shownTitle, "Chart base");
  EXPECT_EQ(PdfPageSize(file), QSize(842, 595));
  EXPECT_TRUE(ToolOutput("pdftotext", {file, "-"}).contains("From the dialog"));
}

// No target is installed here, so the program's own default is tested. Where printers exist it
// would take the other path, with the print dialog, and the test is skipped.
TEST(PrinterInstallation, OnAComputerWithoutPrintersTheDefaultTargetAsksForAPdfFile) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this computer has printers";
  kf::ScopedFakeDialogs dialogs;
  // The answer is true although no printer is installed, because a PDF file can take its place.
  EXPECT_TRUE(Printer().HasPrinter());
  EXPECT_TRUE(RequirePrinter(false));
  dialogs.fake.fileAnswers.push_back(std::nullopt);
  EXPECT_FALSE(StartPrint({Orientation::Portrait, "Kinfolio", "Sources"}));
  ASSERT_EQ(dialogs.fake.files.size(), 1);
  // The proposed name goes before the job's title, "Kinfolio", in naming the file.
  EXPECT_EQ(dialogs.fake.files[0].fileName, "Sources.pdf");
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
}

// ---- recorded pages and image placement ----

QImage Solid(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

TEST(RecordingPrintTarget, RecordsPagesOrientationAndEnding) {
  // The target keeps its pages as images, here at 100 dpi, so that pixels can be probed without a
  // PDF file.
  ScopedPrintTarget<RecordingPrintTarget> rec(100);
  {
    auto job = Printer().Begin({Orientation::Landscape, "chart"});
    ASSERT_TRUE(job);
    // A4 on its side at 100 dpi: 297 mm / 25.4 * 100 is 1169.3 and 210 mm gives 826.8, rounded to
    // 827.
    EXPECT_EQ(job->PageRect(), QRect(0, 0, 1169, 827));
    job->Painter().fillRect(QRect(10, 10, 5, 5), Qt::red);
    ASSERT_TRUE(job->NewPage());
    ASSERT_TRUE(job->End());
  }
  { auto dropped = Printer().Begin({}); }  // destroyed open: aborted
  ASSERT_EQ(rec.target.jobs.size(), 2);
  const auto& j = rec.target.jobs[0];
  EXPECT_TRUE(j.ended);
  EXPECT_FALSE(j.aborted);
  EXPECT_EQ(j.options.title, "chart");
  ASSERT_EQ(j.pages.size(), 2);
  EXPECT_EQ(j.pages[0].size(), QSize(1169, 827));
  EXPECT_EQ(j.pages[0].pixelColor(12, 12), QColor(Qt::red));
  // The second page is white where the first has its red square: NewPage starts from a blank
  // image.
  EXPECT_EQ(j.pages[1].pixelColor(12, 12), QColor(Qt::white));
  EXPECT_TRUE(rec.target.jobs[1].aborted);
  EXPECT_FALSE(rec.target.jobs[1].ended);
  // Both jobs are recorded, but only the one that was ended counts as printed.
  EXPECT_EQ(rec.target.Printed().size(), 1);
}

TEST(ImagePlacement, StretchedFittedAndTopLeftAtDeviceResolution) {
  // A 200 x 100 screen image: red, with blue last columns so that the far edge can be found.
  QImage image = Solid({200, 100}, Qt::red);
  // Ten of the 200 columns are blue. They grow to 30 pixels at a factor of 3 and to 20 at a factor
  // of 2, wide enough for the probe near the right edge.
  for (int y = 0; y < 100; ++y)
    for (int x = 190; x < 200; ++x) image.setPixelColor(x, y, Qt::blue);

  struct Case {
    const char* name;
    QRect expected;
  };
  const QRect target(50, 40, 600, 600);
  const Case cases[] = {
      {"stretched", QRect(50, 40, 600, 600)},
      {"fitted", QRect(50, 40, 600, 300)},     // 2:1 kept, top-left of the target
      {"topleft", QRect(50, 40, 400, 200)},     // 192 dpi: twice the screen size
  };
  // The smaller of the two factors is used, so the image stays inside the target: min(600 / 200,
  // 600 / 100) = 3 gives 600 x 300. For the tall image on the next line, min(6, 1.5) = 1.5 gives
  // 150 x 600.
  EXPECT_EQ(FittedRect({200, 100}, target), cases[1].expected);
  EXPECT_EQ(FittedRect({100, 400}, target), QRect(50, 40, 150, 600));
  // Screen pixels count as 96 to the inch, so 192 dpi doubles the size. At 600 dpi the factor is
  // 6.25, and 96 x 48 becomes 600 x 300.
  EXPECT_EQ(TopLeftRect({200, 100}, {50, 40}, 192), cases[2].expected);
  EXPECT_EQ(TopLeftRect({96, 48}, {0, 0}, 600), QRect(0, 0, 600, 300));
  // 300 / 96 = 3.125.
  EXPECT_DOUBLE_EQ(ScreenToDevice(300), 3.125);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage page = Solid({700, 700}, Qt::white);
    {
      // The painter lives in a block of its own so that it has finished with the image before the
      // pixels are read.
      QPainter p(&page);
      // The name is wrapped in a QByteArray because comparing two char pointers would compare
      // addresses, not text.
      if (QByteArray(c.name) == "stretched") DrawStretched(p, target, image);
      if (QByteArray(c.name) == "fitted") DrawFitted(p, target, image);
      if (QByteArray(c.name) == "topleft") DrawTopLeft(p, target.topLeft(), image, 192);
    }
    const QRect r = c.expected;
    // The probes keep a little away from the edges, where scaling may blend colours. Red near the
    // top left and blue near the bottom right show that the whole image was drawn, not a cut-off
    // part.
    EXPECT_EQ(page.pixelColor(r.left() + 2, r.top() + 2), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(r.right() - 1, r.bottom() - 2), QColor(Qt::blue));
    EXPECT_EQ(page.pixelColor(r.left() - 1, r.top() + 2), QColor(Qt::white));
    // The guard keeps the probe on the page. With these cases the right edge is at most 649 and
    // the bottom 639, so both outer probes are made.
    if (r.right() + 2 < page.width()) {
      EXPECT_EQ(page.pixelColor(r.right() + 2, r.top() + 2), QColor(Qt::white));
    }
    if (r.bottom() + 2 < page.height()) {
      EXPECT_EQ(page.pixelColor(r.left() + 2, r.bottom() + 2), QColor(Qt::white));
    }
  }
}

// The same lack of a printer is met twice: RequirePrinter tells the user in a box, while Begin
// only returns the text and records no job.
TEST(NoPrinter, TheMessageInBothLanguagesAndNothingStarts) {
  ScopedPrintTarget<RecordingPrintTarget> rec;
  rec.target.hasPrinter = false;
  for (const bool french : {true, false}) {
    // New dialogs in each round start with an empty list, so exactly one message is expected for
    // each language.
    kf::ScopedFakeDialogs dialogs;
    EXPECT_FALSE(RequirePrinter(french));
    ASSERT_EQ(dialogs.fake.messages.size(), 1);
    EXPECT_EQ(dialogs.fake.messages[0].icon, kf::MsgIcon::Error);
    EXPECT_EQ(dialogs.fake.messages[0].text,
              french ? QString::fromUtf8("Aucune imprimante n'est installée.") : QString("No printer is installed."));
  }
  QString error;
  EXPECT_FALSE(Printer().Begin({}, &error));
  EXPECT_EQ(error, "No printer is installed.");
  EXPECT_TRUE(rec.target.jobs.isEmpty());

  // With a printer present the check passes silently, so callers may ask before each print.
  rec.target.hasPrinter = true;
  kf::ScopedFakeDialogs dialogs;
  EXPECT_TRUE(RequirePrinter(true));
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
}

// The two cases fail at either end of a job: at Begin, when no job exists yet, and at End, when
// its pages are already drawn.
TEST(PrintFailure, AJobThatCannotStartOrIsRefusedAtTheEndPrintsNothingAndIsReportedInOneBox) {
  const struct {
    bool failBegin, failEnd;
    const char* reason;
  } cases[] = {
      {true, false, "The printer could not start the job."},
      {false, true, "The printer did not accept the job."},
  };
  for (const auto& c : cases) {
    ScopedPrintTarget<RecordingPrintTarget> rec;
    rec.target.failBegin = c.failBegin;
    rec.target.failEnd = c.failEnd;
    QString error;
    auto job = Printer().Begin({}, &error);
    // A failed Begin leaves no job, so End is not called and the reason from Begin stays in error.
    // Otherwise End supplies the reason.
    const bool printed = job && job->End(&error);
    EXPECT_FALSE(printed) << c.reason;
    EXPECT_EQ(error, c.reason);
    EXPECT_TRUE(rec.target.Printed().isEmpty()) << c.reason;
    // A job that could not begin is not recorded at all; one refused at its end is recorded and
    // marked as aborted.
    EXPECT_EQ(rec.target.jobs.size(), c.failBegin ? 0 : 1) << c.reason;
    if (c.failEnd) {
      EXPECT_TRUE(rec.target.jobs[0].aborted);
    }
    for (const bool french : {false, true}) {
      kf::ScopedFakeDialogs dialogs;
      ReportPrintFailure(french, error);
      ASSERT_EQ(dialogs.fake.messages.size(), 1);
      EXPECT_EQ(dialogs.fake.messages[0].icon, kf::MsgIcon::Error);
      // The first line is in the user's language, and the reason follows on a line of its own just
      // as the target gave it.
      EXPECT_EQ(dialogs.fake.messages[0].text,
                (french ? QString::fromUtf8("L'impression a échoué, rien n'a été imprimé.\n")
                        : QString("Printing failed, nothing was printed.\n")) + c.reason);
    }
  }
  // Without a reason the box says only that nothing was printed.
  EXPECT_EQ(PrintFailedText(false, QString()), "Printing failed, nothing was printed.");
}

TEST(PrinterInstallation, TheSystemPrinterIsTheDefaultAndIsRestored) {
  // The address is taken before any target is installed, to compare with at the end.
  PrintTarget* system = &Printer();
  EXPECT_NE(dynamic_cast<SystemPrinterTarget*>(system), nullptr);
  {
    // Scoped targets nest: each puts back the one it found, so leaving the inner block brings back
    // the outer target, and leaving the outer one the system's.
    ScopedPrintTarget<RecordingPrintTarget> outer;
    {
      ScopedPrintTarget<RecordingPrintTarget> inner;
      EXPECT_EQ(&Printer(), &inner.target);
    }
    EXPECT_EQ(&Printer(), &outer.target);
  }
  EXPECT_EQ(&Printer(), system);
  // Whatever this machine has, the system target's answer and its Begin agree.
  if (!system->HasPrinter()) {
    // Begin is tried only when the target reports no printer. Otherwise it would open a real
    // dialog, as this test installs no fake ones.
    QString error;
    EXPECT_FALSE(system->Begin({}, &error));
    EXPECT_EQ(error, NoPrinterText(false));
  }
}

}  // namespace
