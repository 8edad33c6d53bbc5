/*
 * Holds the pieces that list reports share: functions that build fonts and elements for a report's
 * bands, the caption and date texts, and the modal preview of the finished pages. DataElement and
 * SysDataElement both start from LabelElement and then change the kind, so a default set there
 * reaches all three.
 */
#include "kinfolio/publish/ListReportParts.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <algorithm>

#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportPreview.h"

namespace kf {

QColor report_colours::WindowText() { return QApplication::palette().color(QPalette::WindowText); }

report::ReportFont ReportFontOf(double points, bool bold) {
  report::ReportFont f;
  f.points = points;
  f.bold = bold;
  return f;
}

report::ReportElement LabelElement(const char* name, double left, double top, double width, double height,
                                   report::ReportFont font, QColor colour, QColor background) {
  report::ReportElement e;
  e.name = QLatin1String(name);
  e.kind = report::ElementKind::Label;
  e.box = QRectF(left, top, width, height);
  e.font = font;
  e.colour = colour;
  e.background = background;
  return e;
}

report::ReportElement DataElement(const char* name, const char* field, double left, double top, double width,
                                  double height, report::ReportFont font, QColor colour) {
  report::ReportElement e = LabelElement(name, left, top, width, height, font, colour, Qt::white);
  e.kind = report::ElementKind::DataText;
  e.field = QLatin1String(field);
  return e;
}

// The box has a position but no size, as the caller passes only left and top.
report::ReportElement SysDataElement(const char* name, report::ElementKind kind, double left, double top) {
  report::ReportElement e = LabelElement(name, left, top, 0, 0, ReportFontOf(), report_colours::WindowText(), Qt::white);
  e.kind = kind;
  return e;
}

// Falls back to the database's display name while there is no main window to take a title from.
QString MainWindowCaption() {
  if (MainWindow() && MainWindow()->Window()) return MainWindow()->Window()->windowTitle();
  return PS.database.DatabaseDisplayName;
}

// Follows the system's locale, not the language chosen in the program.
QString PrintDateText() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }

void PreviewReportPages(const report::ReportPages& pages, const QString& objectName, const QString& fileName) {
  report::ReportPreview preview(pages, {MainWindowCaption(), fileName, PS.French()},
                                MainWindow() ? MainWindow()->Window() : nullptr);
  preview.setObjectName(objectName);
  // Like the program's other windows it stays on top: a checks window or chart left open must not
  // cover it.
  preview.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Large enough to read a page: most of the screen's height, a page's width and the tool bar.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const int height = area.height() * 9 / 10;
    // On an area of 1920 by 1040 the height is 936 and 936 * 3 / 4 + 100 = 802, so the minimum
    // width of 820 wins; the outer min keeps the window within a screen narrower than that.
    preview.resize(std::min(area.width(), std::max(height * 3 / 4 + 100, 820)), height);
  }
  Dialogs().ExecModal(preview);
}

}  // namespace kf
