// Printing: a print target makes print jobs; a job is a QPainter on pages measured in device pixels.
// The programs print through Printer(), the system's printers unless a test (or a caller that wants
// files) installed another target: where printers are installed the print dialog offers them and a
// PDF file, where none is the user names a PDF file in a save dialog. PdfFileTarget writes one PDF file
// per job, RecordingPrintTarget keeps every page as an image.
#pragma once
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace kf::print {

enum class Orientation { Portrait, Landscape };

struct JobOptions {
  JobOptions(Orientation orientation = Orientation::Portrait, QString title = QStringLiteral("Kinfolio"),
             QString fileName = QString(), bool french = false)
      : orientation(orientation), title(std::move(title)), fileName(std::move(fileName)), french(french) {}
  Orientation orientation = Orientation::Portrait;
  QString title = QStringLiteral("Kinfolio");  // the document name the print queue shows
  // The name proposed for the PDF file of this print (no folder; ".pdf" is added): the title when empty.
  QString fileName;
  bool french = false;  // the language of the print's dialogs and messages
};

// One print job. The painter draws on the current page; coordinates are device pixels with (0, 0) at
// the top-left corner of the printable area, PageRect() wide and high. A job that is destroyed without
// End() is aborted: code that throws between Begin and End leaves no half-printed job behind.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  QPainter& Painter() { return painter_; }
  // The printable area of a page in device pixels, at the origin.
  QRect PageRect() const { return pageRect_; }
  // Device pixels per inch.
  int Resolution() const { return resolution_; }
  // Where the printable area begins on the paper, in device pixels: a printer that cannot print to
  // the paper's edge starts its painter this far inside it. (0, 0) for files and recorded pages.
  QPoint PaperOffset() const { return paperOffset_; }
  Orientation orientation() const { return orientation_; }
  // Pages begun so far (1 after Begin).
  int PageCount() const { return pages_; }

  // Starts the next page; false when the device refused it (the job should then be aborted).
  bool NewPage();
  // Finishes the job and hands it to the printer or the file; false (with a message) when it failed.
  bool End(QString* error = nullptr);
  // Drops the job: nothing is printed or written. Does nothing after End.
  void Abort();

 protected:
  PrintJob() = default;
  // Called by the backends once the painter is active on the device.
  void Started(QRect pageRect, int resolution, Orientation orientation, QPoint paperOffset = {});
  virtual bool DoNewPage() = 0;
  virtual bool DoEnd(QString* error) = 0;
  virtual void DoAbort() = 0;
  // Backends call this from their destructor so that an open job is aborted while they still exist.
  void AbortIfOpen();

  QPainter painter_;

 private:
  QRect pageRect_;
  QPoint paperOffset_;
  int resolution_ = 96;
  Orientation orientation_ = Orientation::Portrait;
  int pages_ = 0;
  bool finished_ = false;
};

class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  // Whether a job can be started at all (a printer is installed, or a PDF file can be written).
  virtual bool HasPrinter() const = 0;
  // Starts a job on its first page; nullptr when none started: *error says why, and is left empty when
  // the user cancelled the print dialog or the PDF file's save dialog (there is nothing to report).
  virtual std::unique_ptr<PrintJob> Begin(const JobOptions& options, QString* error = nullptr) = 0;
};

// The target in use: the system's printers (or a PDF file) unless another was installed.
PrintTarget& Printer();
// Installs a target (nullptr restores the default printer); returns the previous one.
PrintTarget* SetPrinter(PrintTarget* target);

// The orientation of the job begun last (portrait before any): for a print that keeps the printer's
// current setting instead of choosing one.
Orientation LastOrientation();

// The top-left corner of a page layout's printable area on the paper, in pixels at the resolution.
QPoint PrintableOffset(const QPageLayout& layout, int resolution);

// The message for a computer without any printer.
QString NoPrinterText(bool french);
// True when the target in use has a printer; otherwise shows NoPrinterText in an error box of the
// dialog service and returns false, so that the caller changes nothing.
bool RequirePrinter(bool french);
// The message for a print that the printer refused or never started (Begin, a new page or End
// failed), with the reason the target gave when there is one.
QString PrintFailedText(bool french, const QString& reason);
// Shows PrintFailedText in an error box of the dialog service: every print command ends this way
// when its job does not print.
void ReportPrintFailure(bool french, const QString& reason);
// A print command's job on the target in use, on its first page; nullptr when none started, after the
// failure box (a job that could not start) or nothing at all (the user cancelled).
std::unique_ptr<PrintJob> StartPrint(const JobOptions& options);

// The file name proposed for a print's PDF file: the text without folder separators, control
// characters, the characters other systems refuse in names (* ? " < > | :) and surrounding blanks,
// its blanks run together, with ".pdf"; "Kinfolio.pdf" for a text that leaves nothing.
QString PdfFileName(const QString& text);
// The save dialog's title and filter for a print's PDF file.
QString PdfSaveTitle(bool french);
QString PdfFilter(bool french);

// The system's printers (QPrinter at its own resolution). Where printers are installed the print
// dialog (through the dialog service's ExecModal) offers them, the default one chosen, and a PDF file;
// where none is, the save dialog of the dialog service names a PDF file, which the job writes with the
// page size, orientation and margins a printer would get (the locale's paper, A4 or Letter). Cancel in
// either dialog starts no job. The PDF file appears when the job ends well; an aborted or failed job
// leaves the file that was there. A printer whose queue is stopped (its jobs would wait and never
// print) fails Begin and End with a message that says so.
class SystemPrinterTarget : public PrintTarget {
 public:
  // Always: a PDF file can be written where no printer is installed.
  bool HasPrinter() const override { return true; }
  std::unique_ptr<PrintJob> Begin(const JobOptions& options, QString* error = nullptr) override;

 protected:
  // Whether the system lists a printer (tests play either computer).
  virtual bool PrintersInstalled() const;
};

// Every job becomes one PDF file in a folder: <folder>/<baseName>-<n>.pdf, n counting from 1. The file
// appears only when the job ends well; an aborted or failed job leaves nothing.
class PdfFileTarget : public PrintTarget {
 public:
  explicit PdfFileTarget(QString folder, QString baseName = QStringLiteral("job"), int resolution = 300,
                         QPageSize pageSize = QPageSize(QPageSize::A4));
  bool HasPrinter() const override { return true; }
  std::unique_ptr<PrintJob> Begin(const JobOptions& options, QString* error = nullptr) override;
  // The files written so far, in order.
  QStringList Files() const { return files_; }

 private:
  QString folder_;
  QString baseName_;
  int resolution_;
  QPageSize pageSize_;
  int next_ = 1;
  QStringList files_;
  friend class PdfJob;
};

// Keeps every page of every job as an image, for tests: pages of the given size in inches at the given
// resolution (A4 at 100 dpi by default), white. hasPrinter false plays a computer without a printer;
// failBegin makes every Begin fail (a printer that cannot start a job), failEnd every End (a queue that
// refuses the job at the end: the job is kept as aborted, never as ended). printableMargins
// (millimetres) plays a printer that cannot print to the paper's edge: the pages kept are then the
// printable area only.
class RecordingPrintTarget : public PrintTarget {
 public:
  struct Job {
    JobOptions options;
    QVector<QImage> pages;
    bool ended = false;
    bool aborted = false;
  };
  explicit RecordingPrintTarget(int resolution = 100, QSizeF pageInches = QSizeF(8.27, 11.69));
  bool HasPrinter() const override { return hasPrinter; }
  std::unique_ptr<PrintJob> Begin(const JobOptions& options, QString* error = nullptr) override;

  bool hasPrinter = true;
  bool failBegin = false;
  bool failEnd = false;
  QMarginsF printableMargins;
  QVector<Job> jobs;  // every job begun, in order
  // Jobs that ended well.
  QVector<Job> Printed() const;

 private:
  int resolution_;
  QSizeF pageInches_;
  friend class RecordingJob;
};

// Installs a target for the lifetime of the object.
template <class Target>
class ScopedPrintTarget {
 public:
  template <class... Args>
  explicit ScopedPrintTarget(Args&&... args) : target(std::forward<Args>(args)...), previous_(SetPrinter(&target)) {}
  ~ScopedPrintTarget() { SetPrinter(previous_); }
  Target target;

 private:
  PrintTarget* previous_;
};

// Placing a screen image (96 pixels per inch) on a page.
// The factor from screen pixels to device pixels.
inline double ScreenToDevice(int resolution) { return resolution / 96.0; }
// The image fills the rectangle; its proportions follow the rectangle.
void DrawStretched(QPainter& painter, const QRect& target, const QImage& image);
// The largest rectangle of the image's proportions inside target, at target's top-left corner.
QRect FittedRect(const QSize& image, const QRect& target);
void DrawFitted(QPainter& painter, const QRect& target, const QImage& image);
// The image at its screen size converted to the device's resolution, from topLeft.
QRect TopLeftRect(const QSize& image, const QPoint& topLeft, int resolution);
void DrawTopLeft(QPainter& painter, const QPoint& topLeft, const QImage& image, int resolution);

}  // namespace kf::print
