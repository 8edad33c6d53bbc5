#include <QPrinter>
#include <QTextDocument>

#include <memory>
#include <stdexcept>

#include "jotbook/JotbookFP.h"

namespace kf::jotbook {

void PrintPage(const QTextDocument& page, const QString& jobName) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(jobName);
  if (!printer.isValid()) throw std::runtime_error("no printer is set up");
  // The page fills the printable area of each sheet.
  std::unique_ptr<QTextDocument> copy(page.clone());
  copy->print(&printer);
  if (printer.printerState() == QPrinter::Error) throw std::runtime_error("the printer refused the job");
}

}  // namespace kf::jotbook
