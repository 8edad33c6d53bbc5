// How the person windows and pages name a person. They reach the main window's other pages through
// its port (app/MainWindowPort.h).
#pragma once
#include <QString>

namespace kf {

// The text by which the person pickers and headers show a person: surname in capitals, three blanks,
// given name in small letters, seven blanks and "(Person id = N)" (ASCII letters change case only).
QString PersonPickerText(const QString& surname, const QString& given, int id, bool french);

}  // namespace kf
