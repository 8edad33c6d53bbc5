/*
 * Shows laid-out report pages in a Qt preview widget and sends the same pages to the print layer
 * on request. The widget asks for painting through paintRequested, and the handler draws the pages
 * onto the PDF-format QPrinter that serves as its canvas. After a change in the widget,
 * previewChanged refreshes the page label, so the toolbar slots just drive the widget. Print()
 * goes another way: it starts a job of its own, hands it the pages and accepts the dialog on
 * success. The pages are held by reference, so the caller must keep them alive as long as the
 * window.
 */
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/dialogs/Connect.h"
#include "platform/print/Print.h"

namespace kf::report {

namespace {
QString Text(bool french, const char* fr, const char* en) { return QString::fromUtf8(french ? fr : en); }
}  // namespace

ReportPreview::ReportPreview(const ReportPages& pages, const PreviewOptions& options, QWidget* parent)
    : QDialog(parent), pages_(pages), options_(options), printer_(new QPrinter(QPrinter::HighResolution)) {
  setWindowTitle(options.title);
  // The screen's device only: it is never printed on, the print button prints through the print layer.
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(QPageLayout::Portrait);
  printer_->setFullPage(true);  // the pages are laid out from the paper's corner
  preview_ = new QPrintPreviewWidget(printer_, this);
  kf::Connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* device) {
    QPainter painter(device);
    for (int i = 0; i < pages_.PageCount(); ++i) {
      // A fresh painter already stands on the first page; a break before it would put a blank
      // sheet at the front. Three pages need two breaks.
      if (i > 0) device->newPage();
      RenderPage(pages_.pages[size_t(i)], painter, device->resolution());
    }
  });
  kf::Connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { ShowPageNumber(); });

  const bool fr = options.french;
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // SP_CustomBase serves here as the mark for a button without an icon, which then shows its text
  // alone.
  auto add = [&](QStyle::StandardPixmap icon, const QString& text, auto slot) {
    QAction* a = bar->addAction(icon == QStyle::SP_CustomBase ? QIcon() : style()->standardIcon(icon), text);
    a->setToolTip(text);
    kf::Connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(QStyle::SP_MediaSkipBackward, Text(fr, "Première", "First"), [this] { preview_->setCurrentPage(1); });
  add(QStyle::SP_ArrowLeft, Text(fr, "Précédente", "Previous"),
      [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
  pageNumber_ = new QLabel(bar);
  pageNumber_->setMinimumWidth(60);
  pageNumber_->setAlignment(Qt::AlignCenter);
  bar->addWidget(pageNumber_);
  add(QStyle::SP_ArrowRight, Text(fr, "Suivante", "Next"),
      [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
  add(QStyle::SP_MediaSkipForward, Text(fr, "Dernière", "Last"), [this] { preview_->setCurrentPage(preview_->pageCount()); });
  bar->addSeparator();
  add(QStyle::SP_CustomBase, Text(fr, "Agrandir", "Zoom in"), [this] { preview_->zoomIn(); });
  add(QStyle::SP_CustomBase, Text(fr, "Réduire", "Zoom out"), [this] { preview_->zoomOut(); });
  add(QStyle::SP_CustomBase, Text(fr, "Pleine largeur", "Fit width"), [this] { preview_->fitToWidth(); });
  add(QStyle::SP_CustomBase, Text(fr, "Page entière", "Fit page"), [this] { preview_->fitInView(); });
  bar->addSeparator();
  print_ = add(QStyle::SP_CustomBase, Text(fr, "Imprimer", "Print"), [this] { Print(); });
  print_->setObjectName(QStringLiteral("printAction"));
  add(QStyle::SP_DialogCloseButton, Text(fr, "Fermer", "Close"), [this] { reject(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(preview_, 1);
}

// QDialog's base destructor deletes the child widgets after this body has run, when printer_ is
// already gone. Deleting preview_ here also takes it out of the child list, so it is not deleted
// twice.
ReportPreview::~ReportPreview() {
  delete preview_;  // before the printer it draws on
  delete printer_;
}

void ReportPreview::ShowPageNumber() {
  pageNumber_->setText(QStringLiteral("%1 / %2").arg(preview_->currentPage()).arg(preview_->pageCount()));
}

void ReportPreview::Print() {
  std::unique_ptr<print::PrintJob> job =
      print::StartPrint({print::Orientation::Portrait, options_.title, options_.fileName, options_.french});
  if (!job) return;
  QString error;
  if (!PrintPages(pages_, *job, &error)) {
    print::ReportPrintFailure(options_.french, error);
    return;
  }
  accept();
}

}  // namespace kf::report
