/*
 * Lends the backup command a temporary window for the call.
 */
#include "kinfolio/shell/AutoSave.h"

#include "kinfolio/shell/MainWindowCommands.h"

namespace kf {

void AutoSaveDatabase() {
  MainCommandWindow window;
  AutoSaveDatabaseCommand(window);
}

}  // namespace kf
