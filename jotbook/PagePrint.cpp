/*
 * Prints a rich-text page by laying out a copy at the size of the printable area and drawing one
 * band of it per sheet. The job begins first because the layout needs its painter and page size,
 * and it ends after the last band.
 */
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <memory>
#include <stdexcept>

#include "jotbook/JotbookWindow.h"
#include "platform/print/Print.h"

namespace kf::jotbook {

void PrintPage(const QTextDocument& page, const QString& jobName, const QString& fileName, bool french) {
  print::JobOptions options;
  options.title = jobName;
  options.fileName = fileName;
  options.french = french;
  QString error;
  std::unique_ptr<print::PrintJob> job = print::Printer().Begin(options, &error);
  if (!job && error.isEmpty()) return;  // the user cancelled the print
  if (!job) throw std::runtime_error(error.toStdString());
  // The page is laid out for the printer and fills the printable area of each sheet, sheet after sheet.
  QPainter& painter = job->Painter();
  const QRect area = job->PageRect();
  // The clone takes the printer's metrics and page size, so the caller's document keeps its own
  // layout.
  std::unique_ptr<QTextDocument> doc(page.clone());
  doc->documentLayout()->setPaintDevice(painter.device());
  doc->setPageSize(area.size());
  const int sheets = doc->pageCount();
  for (int i = 0; i < sheets; ++i) {
    if (i > 0 && !job->NewPage()) throw std::runtime_error("the printer refused a new sheet");
    painter.save();
    // With an area 1000 high, i = 2 shifts the drawing up by 2000, so the band from 2000 to 3000
    // lands on the sheet; the clip uses the same shifted coordinates.
    painter.translate(0, -i * area.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, i * area.height(), area.width(), area.height());
    painter.setClipRect(context.clip);
    doc->documentLayout()->draw(&painter, context);
    painter.restore();
  }
  if (!job->End(&error)) throw std::runtime_error(error.toStdString());
}

}  // namespace kf::jotbook
