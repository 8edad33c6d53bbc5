// What the database commands need of the main window, and the connection of its toolbar buttons to
// the command handlers.
#pragma once
#include "kinfolio/shell/DatabaseCommandFlows.h"

namespace kf {

class TForm1;

// The main window as the database commands see it: its caption, the shared confirmation window
// Form18, the destroy command's reset and the persons table of the data module.
class MainCommandWindow : public CommandWindow {
 public:
  bool Confirm(const ConfirmRequest& request) override;
  void SetCaption(const QString& caption) override;
  void ResetForDestroy() override;
  bool PersonsTableHasRows() override;
};

// Connects the toolbar buttons of the file, backup and small commands, and the progress panel's
// abort button, to their handlers.
void ConnectToolbarCommands(TForm1& form);

}  // namespace kf
