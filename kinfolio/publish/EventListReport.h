// Report window of the events list: the report QuickRep2 over the event search's result (DM->EventSearch()).
// The window is never shown; its report is laid out and shown in a preview.
#pragma once
#include <QWidget>

#include "platform/report/Report.h"

namespace kf {

// The label of an event tag in this report's own wording; the tag itself when the table has no such
// tag (exact comparison: "marr" stays "marr").
QString EventReportLabel(const QString& tag, bool french);

class TForm_Print_2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm_Print_2(QWidget* parent = nullptr);

  report::ReportDefinition QuickRep2;

  // Before the title band: the main window's caption as title.
  void QRBand1BeforePrint(report::ReportBand& Sender, int row);
  // Before the column header band: the heads in the program's language.
  void QRBand2BeforePrint(report::ReportBand& Sender, int row);
  // Before each detail band: the spouse only when there is one, the event's label.
  void QRBand3BeforePrint(report::ReportBand& Sender, int row);

  // The pages of the report over the rows (DM->EventSearch() when none are given).
  report::ReportPages LayOutReport(report::ReportData& rows);
  report::ReportPages LayOutReport();
  // The modal preview of the events list (QuickRep2) over DM->EventSearch() as it stands, from which the
  // list can be printed.
  void Preview();

 private:
  report::ReportData* rows_ = nullptr;
  int spouseField_ = -1, eventField_ = -1;
};

extern TForm_Print_2* Form_Print_2;

}  // namespace kf
