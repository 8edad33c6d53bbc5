#include "kinfolio/app/LocalizedMessageBox.h"

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

int ShowLocalizedMessageBox(const QString& text, const QString& title) {
  // Cancel is the default button: the box asks before data is lost, so a stray Enter keeps it.
  const int answer =
      Dialogs().Message({MsgIcon::Warning, title, text, {Tr("Oui", "Yes"), Tr("Annuler", "Cancel")}, 1, 1});
  return answer == 0 ? kIdOk : kIdCancel;
}

bool ConfirmDeletion(const QString& text) {
  return ShowLocalizedMessageBox(text, Tr("AVERTISSEMENT    !!!", "WARNING    !!!")) == kIdOk;
}

}  // namespace kf
