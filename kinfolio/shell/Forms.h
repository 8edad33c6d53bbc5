// Creation of every window of Kinfolio at start, in their fixed order, and their lookup by class.
#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace kf {

// Creates the main window, the data module and the 22 other windows of Kinfolio (TForm2 to TForm21,
// TForm_Print_1 and TForm_Print_2), each into its global instance pointer, in a fixed order: the main
// window, the event details popup, the data module, then the others. Returns the instance names in
// the order they were created.
QStringList CreateAllForms();
// Destroys every window created by CreateAllForms, in reverse order, and clears the pointers.
void DestroyAllForms();

// The font of every window: the small dialog font that the window layouts are measured in.
void UseDesignFont();

// The window of a class ("TForm1" ... "TForm21", "TForm_Print_1", "TForm_Print_2"); null when absent.
QWidget* WindowByClassName(const QString& className);

}  // namespace kf
