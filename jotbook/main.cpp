// Entry point of Jotbook, the six-page notepad.
#include "kinfolio/app/common/CompanionProgram.h"

int main(int argc, char** argv) { return kf::RunCompanionProgram(argc, argv, QStringLiteral("Jotbook")); }
