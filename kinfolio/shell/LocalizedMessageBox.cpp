/*
 * Asks a two-button warning question in the current language and turns the answer into kIdOk or
 * kIdCancel.
 */
#include "kinfolio/shell/LocalizedMessageBox.h"

#include "kinfolio/shell/ProgramState.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

int ShowLocalizedMessageBox(const QString& text, const QString& title) {
  const int answer = Dialogs().Message({MsgIcon::Warning, title, text,
                                        {PS.Tr(QStringLiteral("Oui"), QStringLiteral("Yes")),
                                         PS.Tr(QStringLiteral("Annuler"), QStringLiteral("Cancel"))},
                                        0, 1});
  // Index 0 is the first button, Oui or Yes; every other answer counts as a cancel, so
  // ConfirmDeletion returns true only for that button.
  return answer == 0 ? kIdOk : kIdCancel;
}

bool ConfirmDeletion(const QString& text) {
  return ShowLocalizedMessageBox(text, PS.Tr(QStringLiteral("AVERTISSEMENT    !!!"), QStringLiteral("WARNING    !!!"))) ==
         kIdOk;
}

}  // namespace kf
