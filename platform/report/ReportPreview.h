// The preview of a report's laid-out pages, from which the user prints them: a modal window with the
// page and zoom buttons and a print button that prints the same pages through the print layer (the
// print dialog where printers are installed, else a PDF file the user names).
#pragma once
#include <QDialog>
#include <QString>

#include "platform/report/Report.h"

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace kf::report {

struct PreviewOptions {
  QString title;     // the window's caption and the print job's document name
  QString fileName;  // the name proposed for a PDF file of the print
  bool french = false;
};

class ReportPreview : public QDialog {
 public:
  // The pages are drawn on A4 portrait paper from its corner, as they were laid out.
  ReportPreview(const ReportPages& pages, const PreviewOptions& options, QWidget* parent = nullptr);
  ~ReportPreview() override;

  QPrintPreviewWidget* Preview() const { return preview_; }
  // The device the preview draws on.
  const QPrinter& PreviewPrinter() const { return *printer_; }
  // The print button: prints every page as one job; a job that ends well closes the preview, a
  // cancelled one leaves it open and says nothing, a failed one says why.
  QAction* PrintAction() const { return print_; }
  void Print();

 private:
  void ShowPageNumber();

  const ReportPages& pages_;
  PreviewOptions options_;
  QPrinter* printer_;
  QPrintPreviewWidget* preview_;
  QAction* print_ = nullptr;
  QLabel* pageNumber_ = nullptr;
};

}  // namespace kf::report
