// The start of the companion programs (Kinquick, Jotbook): one window under the error boundary.
#pragma once
#include <QString>

namespace kf {

// Runs the program named `name`: its application with the error boundary and its main window,
// "Form1", titled with the name; returns the event loop's exit code.
int RunCompanionProgram(int& argc, char** argv, const QString& name);

}  // namespace kf
