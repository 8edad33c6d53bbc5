// How the person windows and pages name a person. They reach the main window's other pages through
// its port (app/MainWindowPort.h).
#pragma once
#include <QFontMetrics>
#include <QString>

namespace kf {

// The text by which the person pickers and headers show a person: surname in capitals, three blanks,
// given name in small letters, seven blanks and "(Person id = N)" (ASCII letters change case only).
QString PersonPickerText(const QString& surname, const QString& given, int id, bool french);

// The same text fitted to `width` pixels of `metrics`: when it is wider, the name gives way (cut with
// an ellipsis) and the blanks and "(Person id = N)" stay whole after it.
QString FittedPersonPickerText(const QFontMetrics& metrics, int width, const QString& surname, const QString& given,
                               int id, bool french);

}  // namespace kf
