// Report window of the persons list: the report QuickRep1 over the person search's result (DM->PersonSearch()).
// The window is never shown; its report is laid out and shown in a preview.
#pragma once
#include <QWidget>

#include "platform/report/Report.h"

namespace kf {

class TForm_Print_1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm_Print_1(QWidget* parent = nullptr);

  report::ReportDefinition QuickRep1;

  // Before the title band: the main window's caption as title.
  void QRBand1BeforePrint(report::ReportBand& Sender, int row);
  // Before the column header band: the heads in the program's language.
  void QRBand2BeforePrint(report::ReportBand& Sender, int row);

  // The pages of the report over the rows (DM->PersonSearch() when none are given).
  report::ReportPages LayOutReport(report::ReportData& rows);
  report::ReportPages LayOutReport();
  // The modal preview of the report over DM->PersonSearch() as it stands.
  void Preview();
};

extern TForm_Print_1* Form_Print_1;

}  // namespace kf
