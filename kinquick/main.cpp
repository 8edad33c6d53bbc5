// Entry point of Kinquick, the quick-entry tool.
#include "kinfolio/app/common/CompanionProgram.h"

int main(int argc, char** argv) { return kf::RunCompanionProgram(argc, argv, QStringLiteral("Kinquick")); }
