// Reads the legacy workbook named on the command line and writes its sheets and cells to stdout
// (see WriteLegacyWorkbookCells). The process that starts it sets its limits of memory and time.
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "platform/workbook/WorkbookReader.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: kf_xlsreader FILE.xls\n");
    return 2;
  }
  QFile out;
  if (!out.open(stdout, QIODevice::WriteOnly)) return 2;
  const int code = kf::workbook::WriteLegacyWorkbookCells(args[1], out);
  out.flush();
  return code;
}
