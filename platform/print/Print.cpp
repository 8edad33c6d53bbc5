/*
 * Runs print jobs on three kinds of target: the system printer, which asks for a PDF file instead
 * when no printer is listed, a folder of numbered PDF files, and a recorder that keeps the pages
 * as images. StartPrint asks the target in use for a job; Begin opens the job's painter and
 * reports the page geometry through Started. The caller then draws, calls NewPage between pages
 * and finishes with End or Abort. The base class passes on only the first of these two, and a job
 * destroyed while still open aborts itself. The remaining functions build file names, messages and
 * the rectangles in which images are drawn.
 */
#include "platform/print/Print.h"

#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWidget>

#include <sys/stat.h>

#include <cstdio>
#include <optional>

namespace kf::print {

// ---- the job ----

namespace {
// Shared by the jobs of all targets: Started sets it, so a job that is aborted later still leaves
// its orientation here.
Orientation g_lastOrientation = Orientation::Portrait;
}

Orientation LastOrientation() { return g_lastOrientation; }

// Each job calls this once its painter has begun. The count starts at 1 because the first page is
// then already open and NewPage is called only between pages.
void PrintJob::Started(QRect pageRect, int resolution, Orientation orientation, QPoint paperOffset) {
  g_lastOrientation = orientation;
  pageRect_ = pageRect;
  paperOffset_ = paperOffset;
  resolution_ = resolution;
  orientation_ = orientation;
  pages_ = 1;
}

// A refused page leaves the count as it was and the job open, so the caller can still end or abort
// it.
bool PrintJob::NewPage() {
  if (finished_) return false;
  if (!DoNewPage()) return false;
  ++pages_;
  return true;
}

// The job counts as finished before DoEnd runs, so a failed end can be neither repeated nor
// aborted, and the destructor will not call DoAbort after it. A second call returns false and
// leaves *error untouched.
bool PrintJob::End(QString* error) {
  if (finished_) return false;
  finished_ = true;
  return DoEnd(error);
}

void PrintJob::Abort() {
  if (finished_) return;
  finished_ = true;
  DoAbort();
}

// For the destructors of the derived jobs: once the base destructor runs, a virtual call no longer
// reaches their DoAbort. It also ends the inherited painter while the device it paints on, a
// member of the derived class, still exists.
void PrintJob::AbortIfOpen() { Abort(); }

namespace {

QPageLayout::Orientation ToQt(Orientation o) {
  return o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// ---- the system printer ----

// The paper of a computer without a printer: the locale's, as a printer set up there would have.
QPageSize LocalePaper() {
  // Only the US system gets Letter; the UK's imperial system gets A4 like the metric ones.
  return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                      : QPageSize::A4);
}

// The folder of the last PDF file named for a print, where the next save dialog opens.
QString& LastPdfFolder() {
  static QString folder;
  return folder;
}

QString PdfStartFolder() {
  // The remembered folder may have been removed or unmounted since the last print, so it is tested
  // each time before the documents folder and then the home folder are tried.
  if (!LastPdfFolder().isEmpty() && QFileInfo(LastPdfFolder()).isDir()) return LastPdfFolder();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

// The PDF file the user names for a print; empty when the save dialog was cancelled.
QString ChoosePdfFile(const JobOptions& options) {
  FileRequest request;
  request.mode = FileRequest::Save;
  request.title = PdfSaveTitle(options.french);
  request.initialDir = PdfStartFolder();
  request.fileName = PdfFileName(options.fileName.isEmpty() ? options.title : options.fileName);
  request.filter = PdfFilter(options.french);
  request.defaultSuffix = QStringLiteral("pdf");
  request.overwritePrompt = true;
  const std::optional<QString> chosen = Dialogs().ChooseFile(request);
  if (!chosen || chosen->isEmpty()) return QString();
  const QString path = QFileInfo(*chosen).absoluteFilePath();
  // Remembered as soon as the file is chosen, even if the job fails or is aborted afterwards.
  LastPdfFolder() = QFileInfo(path).absolutePath();
  return path;
}

// umask() gives the current mask only while setting another, so the second call puts the first
// value back.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Prints on a printer chosen in the print dialog, or into a PDF file when none is installed. A
// non-empty pdf_ marks the second case and decides the wording of errors and whether DoEnd has a
// file to rename.
class SystemPrinterJob : public PrintJob {
 public:
  ~SystemPrinterJob() override {
    AbortIfOpen();
    // Covers a job that was aborted, failed to start or failed to end; after a successful end
    // partial_ is empty and nothing is removed.
    if (!partial_.isEmpty()) QFile::remove(partial_);
  }

  // False with *error left empty when the user cancelled the dialog.
  bool Start(const JobOptions& options, bool printersInstalled, QString* error) {
    if (printersInstalled) {
      if (!ChoosePrinter(options, error)) return false;
    } else {
      pdf_ = ChoosePdfFile(options);
      if (pdf_.isEmpty()) return false;
      if (!PreparePdf(options, error)) return false;
    }
    // A false return here or above makes Begin destroy the job, whose destructor then aborts it
    // and removes the partial file.
    if (!painter_.begin(printer_.get())) {
      SetError(error, pdf_.isEmpty() ? QStringLiteral("The printer could not start the job.")
                                     : QStringLiteral("Cannot write the PDF file %1.").arg(QDir::toNativeSeparators(pdf_)));
      return false;
    }
    // Read back from the printer, not from the options, because the user may have changed it in
    // the dialog.
    const Orientation orientation =
        printer_->pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
    Started(QRect(0, 0, printer_->width(), printer_->height()), printer_->resolution(), orientation,
            PrintableOffset(printer_->pageLayout(), printer_->resolution()));
    return true;
  }

 protected:
  bool DoNewPage() override { return printer_->newPage(); }
  bool DoEnd(QString* error) override {
    // The painter ends first, since that completes the document; only then does the printer's
    // state tell whether the job went through.
    const bool ok = painter_.end() && printer_->printerState() != QPrinter::Error &&
                    printer_->printerState() != QPrinter::Aborted;
    if (!ok) {
      SetError(error, pdf_.isEmpty() ? QStringLiteral("The printer did not accept the job.")
                                     : QStringLiteral("Cannot write the PDF file %1.").arg(QDir::toNativeSeparators(pdf_)));
      return false;
    }
    if (!pdf_.isEmpty()) {
      // The file gets the mode a file the user writes gets (the one it replaces keeps its own), not
      // the private mode of the file it was written under.
      const QFileInfo replaced(pdf_);
      // The mode is set before the rename, so the file never appears under the chosen name with
      // the private one. For a new file a umask of 022 gives 0644, and one of 077 gives 0600.
      if (replaced.exists())
        QFile::setPermissions(partial_, replaced.permissions());
      else
        ::chmod(QFile::encodeName(partial_).constData(), 0666 & ~CurrentUmask());
      // The finished file takes the chosen name in one step: a file of that name stays whole until then.
      if (std::rename(QFile::encodeName(partial_).constData(), QFile::encodeName(pdf_).constData()) != 0) {
        SetError(error, QStringLiteral("Cannot write the PDF file %1.").arg(QDir::toNativeSeparators(pdf_)));
        return false;
      }
      // The name no longer belongs to this job, so the destructor must not try to remove it.
      partial_.clear();
      return true;
    }
    // A queue stopped while the job was drawn keeps it without printing it.
    return info_.isNull() || !Stopped(QPrinterInfo::printerInfo(info_.printerName()), error);
  }
  void DoAbort() override {
    // The printer is aborted before the painter ends: ending the painter first would complete the
    // document and hand it over for printing.
    if (printer_) printer_->abort();  // none when the dialog was cancelled
    if (painter_.isActive()) painter_.end();
  }

 private:
  // The print dialog on the default printer (else the first one listed); it also offers a PDF file.
  bool ChoosePrinter(const JobOptions& options, QString* error) {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() && !QPrinterInfo::availablePrinterNames().isEmpty())
      info = QPrinterInfo::printerInfo(QPrinterInfo::availablePrinterNames().first());
    printer_ = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                             : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Set before the dialog is built, so that it opens with the orientation asked for; the dialog
    // writes the user's choices back into the same printer_.
    printer_->setPageOrientation(ToQt(options.orientation));
    printer_->setDocName(options.title);
    QPrintDialog dialog(printer_.get(), DialogOwner());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // A dialog of a window that stays on top opens above it.
    if (const QWidget* owner = dialog.parentWidget(); owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint))
      dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Every printout prints all its pages: no page range, no selection.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (Dialogs().ExecModal(dialog) != QDialog::Accepted) return false;
    // Only a job for a real queue fills info_. If the user chose to print to a file in the dialog,
    // info_ stays null and DoEnd skips its check of the queue.
    if (printer_->outputFormat() == QPrinter::NativeFormat) {
      info_ = QPrinterInfo::printerInfo(printer_->printerName());
      if (Stopped(info_, error)) return false;
    }
    return true;
  }

  // A PDF file laid out as the printer path lays out its pages, written under a hidden name beside
  // the chosen file until the job ends.
  bool PreparePdf(const JobOptions& options, QString* error) {
    QTemporaryFile partial(QFileInfo(pdf_).absolutePath() + QStringLiteral("/.kinfolio-print-XXXXXX.pdf"));
    // The temporary file serves to reserve a unique name: it must outlive this object because the
    // printer writes to it by name. From here on partial_ is responsible for its removal.
    partial.setAutoRemove(false);
    if (!partial.open()) {
      SetError(error, QStringLiteral("Cannot write the PDF file %1: %2")
                          .arg(QDir::toNativeSeparators(pdf_), partial.errorString()));
      return false;
    }
    partial_ = partial.fileName();
    partial.close();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageSize(LocalePaper());
    printer_->setPageOrientation(ToQt(options.orientation));
    printer_->setDocName(options.title);
    printer_->setCreator(QStringLiteral("Kinfolio"));
    printer_->setOutputFileName(partial_);
    return true;
  }

  // The print system reports a stopped queue (or a printer in error) as the error state.
  static bool Stopped(const QPrinterInfo& info, QString* error) {
    // An unknown printer counts as not stopped, so a missing answer from the print system does not
    // block the job.
    if (info.isNull() || info.state() != QPrinter::Error) return false;
    SetError(error, QStringLiteral("The printer %1 is stopped: its jobs are not printed.").arg(info.printerName()));
    return true;
  }

  QPrinterInfo info_;
  std::unique_ptr<QPrinter> printer_;
  QString pdf_;      // the chosen PDF file; empty when printing on a printer
  QString partial_;  // the file being written until the job ends
};

// The target set by SetPrinter, not owned; null means the system printer.
PrintTarget* g_target = nullptr;

SystemPrinterTarget& SystemTarget() {
  static SystemPrinterTarget t;
  return t;
}

}  // namespace

bool SystemPrinterTarget::PrintersInstalled() const { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

std::unique_ptr<PrintJob> SystemPrinterTarget::Begin(const JobOptions& options, QString* error) {
  // An empty error with a null job is how StartPrint recognises a cancelled dialog, so text left
  // from an earlier call must not remain.
  if (error) error->clear();
  auto job = std::make_unique<SystemPrinterJob>();
  if (!job->Start(options, PrintersInstalled(), error)) return nullptr;
  return job;
}

// ---- PDF files ----

class PdfJob : public PrintJob {
 public:
  PdfJob(PdfFileTarget& target, QString path) : target_(target), file_(path) {}
  ~PdfJob() override { AbortIfOpen(); }

  // QSaveFile writes under a temporary name, so a file already at the path is not touched until
  // DoEnd commits.
  bool Start(const JobOptions& options, QString* error) {
    if (!file_.open(QIODevice::WriteOnly)) {
      SetError(error, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file_.fileName()),
                                                                 file_.errorString()));
      return false;
    }
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setResolution(target_.resolution_);
    writer_->setTitle(options.title);
    writer_->setCreator(QStringLiteral("Kinfolio"));
    writer_->setPageLayout(QPageLayout(target_.pageSize_, ToQt(options.orientation), QMarginsF(0, 0, 0, 0)));
    if (!painter_.begin(writer_.get())) {
      file_.cancelWriting();
      SetError(error, QStringLiteral("Cannot start the PDF file %1.").arg(QDir::toNativeSeparators(file_.fileName())));
      return false;
    }
    Started(QRect(0, 0, writer_->width(), writer_->height()), writer_->resolution(), options.orientation);
    return true;
  }

 protected:
  bool DoNewPage() override { return writer_->newPage(); }
  bool DoEnd(QString* error) override {
    painter_.end();
    // The writer goes before the commit, so that nothing holds the file as its device when it is
    // put in place.
    writer_.reset();
    if (!file_.commit()) {
      SetError(error, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file_.fileName()),
                                                                 file_.errorString()));
      return false;
    }
    // Only committed files are listed; an aborted or failed job adds none.
    target_.files_ << file_.fileName();
    return true;
  }
  void DoAbort() override {
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    file_.cancelWriting();
  }

 private:
  // The job reads its settings from the target and adds to its list, so the target must outlive
  // it.
  PdfFileTarget& target_;
  QSaveFile file_;
  std::unique_ptr<QPdfWriter> writer_;
};

PdfFileTarget::PdfFileTarget(QString folder, QString baseName, int resolution, QPageSize pageSize)
    : folder_(std::move(folder)), baseName_(std::move(baseName)), resolution_(resolution), pageSize_(pageSize) {}

// The number advances only when a job has started: a failed start leaves it for the next one,
// while a job aborted later leaves a gap. Jobs open at the same time thus get different names.
std::unique_ptr<PrintJob> PdfFileTarget::Begin(const JobOptions& options, QString* error) {
  const QString path = QDir(folder_).filePath(QStringLiteral("%1-%2.pdf").arg(baseName_).arg(next_));
  auto job = std::make_unique<PdfJob>(*this, path);
  if (!job->Start(options, error)) return nullptr;
  ++next_;
  return job;
}

// ---- recorded pages ----

class RecordingJob : public PrintJob {
 public:
  RecordingJob(RecordingPrintTarget& target, int index) : target_(target), index_(index) {}
  ~RecordingJob() override { AbortIfOpen(); }

  // Margins are in millimetres and are taken off after the sheet is turned, so the left margin is
  // that of the turned sheet. For example, 8 x 10 inches at 254 dots per inch is 2032 x 2540
  // pixels, with 10 pixels per millimetre; margins of 5 mm on each side leave 1932 x 2440 and a
  // paper offset of (50, 50).
  void Start(const JobOptions& options) {
    QSizeF inches = target_.pageInches_;
    if (options.orientation == Orientation::Landscape) inches.transpose();
    const double px = target_.resolution_ / 25.4;  // pixels per millimetre
    const QMarginsF& m = target_.printableMargins;
    size_ = QSize(qRound(inches.width() * target_.resolution_ - (m.left() + m.right()) * px),
                  qRound(inches.height() * target_.resolution_ - (m.top() + m.bottom()) * px));
    page_ = BlankPage();
    painter_.begin(&page_);
    Started(QRect(QPoint(0, 0), size_), target_.resolution_, options.orientation,
            QPoint(qRound(m.left() * px), qRound(m.top() * px)));
  }

 protected:
  bool DoNewPage() override {
    FlushPage();
    page_ = BlankPage();
    return painter_.begin(&page_);
  }
  bool DoEnd(QString* error) override {
    FlushPage();
    // The last page is recorded even when the end is made to fail, but the job is not marked as
    // ended, so Printed leaves it out.
    if (target_.failEnd) {
      target_.jobs[index_].aborted = true;
      SetError(error, QStringLiteral("The printer did not accept the job."));
      return false;
    }
    target_.jobs[index_].ended = true;
    return true;
  }
  // The page being drawn is dropped; pages completed before it stay in the record.
  void DoAbort() override {
    if (painter_.isActive()) painter_.end();
    target_.jobs[index_].aborted = true;
  }

 private:
  QImage BlankPage() const {
    // A new QImage holds undefined pixels, hence the fill. The density makes sizes in points come
    // out right: 254 dots per inch is set as 10000 dots per metre.
    QImage image(size_, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(target_.resolution_ / 0.0254));
    image.setDotsPerMeterY(qRound(target_.resolution_ / 0.0254));
    image.fill(Qt::white);
    return image;
  }
  // The painter must end before page_ is stored and then replaced, because an image may not be
  // reassigned while it is being painted on.
  void FlushPage() {
    painter_.end();
    target_.jobs[index_].pages << page_;
  }

  RecordingPrintTarget& target_;
  // An index and not a reference to the Job, since a later Begin appends to jobs and may move its
  // elements.
  int index_;
  QSize size_;
  QImage page_;
};

RecordingPrintTarget::RecordingPrintTarget(int resolution, QSizeF pageInches)
    : resolution_(resolution), pageInches_(pageInches) {}

std::unique_ptr<PrintJob> RecordingPrintTarget::Begin(const JobOptions& options, QString* error) {
  if (!hasPrinter) {
    SetError(error, NoPrinterText(false));
    return nullptr;
  }
  if (failBegin) {
    SetError(error, QStringLiteral("The printer could not start the job."));
    return nullptr;
  }
  // The entry is added before the job is made, because the job writes to it by index. A start
  // refused above leaves no entry.
  jobs.push_back(Job{options, {}, false, false});
  auto job = std::make_unique<RecordingJob>(*this, int(jobs.size()) - 1);
  job->Start(options);
  return job;
}

QVector<RecordingPrintTarget::Job> RecordingPrintTarget::Printed() const {
  QVector<Job> out;
  for (const Job& j : jobs)
    if (j.ended) out << j;
  return out;
}

// ---- installation and the no-printer message ----

PrintTarget& Printer() { return g_target ? *g_target : SystemTarget(); }

// Returns the previous target so that a caller can put it back; null, as argument or result,
// stands for the system printer. The target is not owned and must live as long as it is set and
// its jobs are open.
PrintTarget* SetPrinter(PrintTarget* target) {
  PrintTarget* old = g_target;
  g_target = target;
  return old;
}

// How far the printable area starts from the top left corner of the paper, in device pixels.
QPoint PrintableOffset(const QPageLayout& layout, int resolution) {
  return layout.paintRectPixels(resolution).topLeft();
}

QString NoPrinterText(bool french) {
  return french ? QStringLiteral("Aucune imprimante n'est installée.") : QStringLiteral("No printer is installed.");
}

// The user has already been told when this returns false, so the caller only has to give up.
bool RequirePrinter(bool french) {
  if (Printer().HasPrinter()) return true;
  Dialogs().Error(NoPrinterText(french));
  return false;
}

QString PrintFailedText(bool french, const QString& reason) {
  QString text = french ? QStringLiteral("L'impression a échoué, rien n'a été imprimé.")
                        : QStringLiteral("Printing failed, nothing was printed.");
  if (!reason.isEmpty()) text += u'\n' + reason;
  return text;
}

void ReportPrintFailure(bool french, const QString& reason) { Dialogs().Error(PrintFailedText(french, reason)); }

// Null means there is nothing to draw on: after a failure the user has seen the message, after a
// cancelled dialog nothing is shown.
std::unique_ptr<PrintJob> StartPrint(const JobOptions& options) {
  QString error;
  std::unique_ptr<PrintJob> job = Printer().Begin(options, &error);
  if (!job && !error.isEmpty()) ReportPrintFailure(options.french, error);
  return job;
}

// Turns any text into a file name with one .pdf suffix. "Smith: tree/2024.PDF" first becomes
// "Smith  tree 2024.PDF", then simplified() joins the two blanks, the suffix is cut whatever its
// case, and the result is "Smith tree 2024.pdf". A text of which nothing remains, such as "...",
// gives "Kinfolio.pdf".
QString PdfFileName(const QString& text) {
  QString name;
  // Separators, control characters and the characters other systems refuse in a name become blanks.
  static const QString refused = QStringLiteral("/\\*?\"<>|:");
  for (const QChar c : text) name += (refused.contains(c) || c.category() == QChar::Other_Control) ? u' ' : c;
  name = name.simplified();
  while (name.startsWith(u'.')) name.remove(0, 1);  // never a hidden file
  name = name.trimmed();
  if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name.chop(4);
  if (name.trimmed().isEmpty()) name = QStringLiteral("Kinfolio");
  return name.trimmed() + QStringLiteral(".pdf");
}

QString PdfSaveTitle(bool french) {
  return french ? QStringLiteral("Imprimer dans un fichier PDF") : QStringLiteral("Print to a PDF file");
}

QString PdfFilter(bool french) {
  return french ? QStringLiteral("Fichiers PDF (*.pdf)") : QStringLiteral("PDF files (*.pdf)");
}

// ---- image placement ----

void DrawStretched(QPainter& painter, const QRect& target, const QImage& image) {
  if (image.isNull() || target.isEmpty()) return;
  // The save and restore keep the smoothing hint from staying on for the caller's later drawing.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(target, image);
  painter.restore();
}

// The largest rectangle of the image's proportions that fits, placed at the target's top left
// corner and not centred. Small images are enlarged too: both 400 x 200 and 100 x 50 become 300 x
// 150 in a target of 300 x 300. An empty image or target gives an empty rectangle, for which
// DrawStretched draws nothing.
QRect FittedRect(const QSize& image, const QRect& target) {
  if (image.isEmpty() || target.isEmpty()) return QRect(target.topLeft(), QSize(0, 0));
  const QSize s = image.scaled(target.size(), Qt::KeepAspectRatio);
  return QRect(target.topLeft(), s);
}

void DrawFitted(QPainter& painter, const QRect& target, const QImage& image) {
  DrawStretched(painter, FittedRect(image.size(), target), image);
}

// Scales the image by the device factor alone, with no limit to the page. Each side is rounded on
// its own: at a factor of 2.5, an image of 101 x 40 covers 253 x 100.
QRect TopLeftRect(const QSize& image, const QPoint& topLeft, int resolution) {
  const double f = ScreenToDevice(resolution);
  return QRect(topLeft, QSize(qRound(image.width() * f), qRound(image.height() * f)));
}

void DrawTopLeft(QPainter& painter, const QPoint& topLeft, const QImage& image, int resolution) {
  DrawStretched(painter, TopLeftRect(image.size(), topLeft, resolution), image);
}

}  // namespace kf::print
