// What the two list reports share: their bands and elements as designed, the title and the print
// date, and the modal preview from which the user prints.
#pragma once
#include <QColor>
#include <QString>

#include "platform/report/Report.h"

namespace kf {

namespace report_colours {
inline const QColor kYellow(255, 255, 0), kAqua(0, 255, 255), kBlue(0, 0, 255), kMaroon(128, 0, 0),
    kRed(255, 0, 0);
QColor WindowText();
}  // namespace report_colours

// The report font (Liberation Sans, Arial's metrics, 10 pt) with a size and weight.
report::ReportFont ReportFontOf(double points = 10, bool bold = false);

report::ReportElement LabelElement(const char* name, double left, double top, double width, double height,
                                   report::ReportFont font, QColor colour, QColor background);
report::ReportElement DataElement(const char* name, const char* field, double left, double top, double width,
                                  double height, report::ReportFont font, QColor colour);
report::ReportElement SysDataElement(const char* name, report::ElementKind kind, double left, double top);

// The caption of the main window, which the reports show as their title.
QString MainWindowCaption();
// The date of printing in the system's short format.
QString PrintDateText();

// Shows the pages in a modal preview named objectName; its print command prints the same pages, to a
// PDF file whose proposed name is fileName where no printer is installed.
void PreviewReportPages(const report::ReportPages& pages, const QString& objectName, const QString& fileName);

}  // namespace kf
