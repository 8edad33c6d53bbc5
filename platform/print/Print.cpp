#include "platform/print/Print.h"

#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace kf::print {

// ---- the job ----

namespace {
Orientation g_lastOrientation = Orientation::Portrait;
}

Orientation LastOrientation() { return g_lastOrientation; }

void PrintJob::Started(QRect pageRect, int resolution, Orientation orientation, QPoint paperOffset) {
  g_lastOrientation = orientation;
  pageRect_ = pageRect;
  paperOffset_ = paperOffset;
  resolution_ = resolution;
  orientation_ = orientation;
  pages_ = 1;
}

bool PrintJob::NewPage() {
  if (finished_) return false;
  if (!DoNewPage()) return false;
  ++pages_;
  return true;
}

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

void PrintJob::AbortIfOpen() { Abort(); }

namespace {

QPageLayout::Orientation ToQt(Orientation o) {
  return o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// ---- the system printer ----

class SystemPrinterJob : public PrintJob {
 public:
  ~SystemPrinterJob() override { AbortIfOpen(); }

  bool Start(const JobOptions& options, QString* error) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (Stopped(info, error)) return false;
    info_ = info;
    printer_ = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                             : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer_->setPageOrientation(ToQt(options.orientation));
    printer_->setDocName(options.title);
    if (!painter_.begin(printer_.get())) {
      SetError(error, QStringLiteral("The printer could not start the job."));
      return false;
    }
    Started(QRect(0, 0, printer_->width(), printer_->height()), printer_->resolution(), options.orientation,
            PrintableOffset(printer_->pageLayout(), printer_->resolution()));
    return true;
  }

 protected:
  bool DoNewPage() override { return printer_->newPage(); }
  bool DoEnd(QString* error) override {
    const bool ok = painter_.end() && printer_->printerState() != QPrinter::Error &&
                    printer_->printerState() != QPrinter::Aborted;
    if (!ok) {
      SetError(error, QStringLiteral("The printer did not accept the job."));
      return false;
    }
    // A queue stopped while the job was drawn keeps it without printing it.
    return info_.isNull() || !Stopped(QPrinterInfo::printerInfo(info_.printerName()), error);
  }
  void DoAbort() override {
    printer_->abort();
    if (painter_.isActive()) painter_.end();
  }

 private:
  // The print system reports a stopped queue (or a printer in error) as the error state.
  static bool Stopped(const QPrinterInfo& info, QString* error) {
    if (info.isNull() || info.state() != QPrinter::Error) return false;
    SetError(error, QStringLiteral("The printer %1 is stopped: its jobs are not printed.").arg(info.printerName()));
    return true;
  }

  QPrinterInfo info_;
  std::unique_ptr<QPrinter> printer_;
};

PrintTarget* g_target = nullptr;

SystemPrinterTarget& SystemTarget() {
  static SystemPrinterTarget t;
  return t;
}

}  // namespace

bool SystemPrinterTarget::HasPrinter() const {
  return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::unique_ptr<PrintJob> SystemPrinterTarget::Begin(const JobOptions& options, QString* error) {
  if (!HasPrinter()) {
    SetError(error, NoPrinterText(false));
    return nullptr;
  }
  auto job = std::make_unique<SystemPrinterJob>();
  if (!job->Start(options, error)) return nullptr;
  return job;
}

// ---- PDF files ----

class PdfJob : public PrintJob {
 public:
  PdfJob(PdfFileTarget& target, QString path) : target_(target), file_(path) {}
  ~PdfJob() override { AbortIfOpen(); }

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
    writer_.reset();
    if (!file_.commit()) {
      SetError(error, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file_.fileName()),
                                                                 file_.errorString()));
      return false;
    }
    target_.files_ << file_.fileName();
    return true;
  }
  void DoAbort() override {
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    file_.cancelWriting();
  }

 private:
  PdfFileTarget& target_;
  QSaveFile file_;
  std::unique_ptr<QPdfWriter> writer_;
};

PdfFileTarget::PdfFileTarget(QString folder, QString baseName, int resolution, QPageSize pageSize)
    : folder_(std::move(folder)), baseName_(std::move(baseName)), resolution_(resolution), pageSize_(pageSize) {}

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
    if (target_.failEnd) {
      target_.jobs[index_].aborted = true;
      SetError(error, QStringLiteral("The printer did not accept the job."));
      return false;
    }
    target_.jobs[index_].ended = true;
    return true;
  }
  void DoAbort() override {
    if (painter_.isActive()) painter_.end();
    target_.jobs[index_].aborted = true;
  }

 private:
  QImage BlankPage() const {
    QImage image(size_, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(target_.resolution_ / 0.0254));
    image.setDotsPerMeterY(qRound(target_.resolution_ / 0.0254));
    image.fill(Qt::white);
    return image;
  }
  void FlushPage() {
    painter_.end();
    target_.jobs[index_].pages << page_;
  }

  RecordingPrintTarget& target_;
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

PrintTarget* SetPrinter(PrintTarget* target) {
  PrintTarget* old = g_target;
  g_target = target;
  return old;
}

QPoint PrintableOffset(const QPageLayout& layout, int resolution) {
  return layout.paintRectPixels(resolution).topLeft();
}

QString NoPrinterText(bool french) {
  return french ? QStringLiteral("Aucune imprimante n'est installée.") : QStringLiteral("No printer is installed.");
}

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

// ---- image placement ----

void DrawStretched(QPainter& painter, const QRect& target, const QImage& image) {
  if (image.isNull() || target.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(target, image);
  painter.restore();
}

QRect FittedRect(const QSize& image, const QRect& target) {
  if (image.isEmpty() || target.isEmpty()) return QRect(target.topLeft(), QSize(0, 0));
  const QSize s = image.scaled(target.size(), Qt::KeepAspectRatio);
  return QRect(target.topLeft(), s);
}

void DrawFitted(QPainter& painter, const QRect& target, const QImage& image) {
  DrawStretched(painter, FittedRect(image.size(), target), image);
}

QRect TopLeftRect(const QSize& image, const QPoint& topLeft, int resolution) {
  const double f = ScreenToDevice(resolution);
  return QRect(topLeft, QSize(qRound(image.width() * f), qRound(image.height() * f)));
}

void DrawTopLeft(QPainter& painter, const QPoint& topLeft, const QImage& image, int resolution) {
  DrawStretched(painter, TopLeftRect(image.size(), topLeft, resolution), image);
}

}  // namespace kf::print
