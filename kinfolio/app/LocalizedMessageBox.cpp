#include "kinfolio/app/LocalizedMessageBox.h"

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

int ShowLocalizedMessageBox(const QString& text, const QString& title) {
  const int answer = Dialogs().Message({MsgIcon::Warning, title, text,
                                        {Tr(QStringLiteral("Oui"), QStringLiteral("Yes")),
                                         Tr(QStringLiteral("Annuler"), QStringLiteral("Cancel"))},
                                        0, 1});
  return answer == 0 ? kIdOk : kIdCancel;
}

bool ConfirmDeletion(const QString& text) {
  return ShowLocalizedMessageBox(text, Tr(QStringLiteral("AVERTISSEMENT    !!!"), QStringLiteral("WARNING    !!!"))) ==
         kIdOk;
}

}  // namespace kf
