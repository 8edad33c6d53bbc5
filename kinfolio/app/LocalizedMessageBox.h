// The OK/Cancel warning box with its buttons labelled in the current language ("Oui"/"Yes" and
// "Annuler"/"Cancel"), used before a record is deleted.
#pragma once
#include <QString>

namespace kf {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Shows the box with Cancel as its default button; kIdOk when the first button was pressed, kIdCancel for the second, Esc or a close.
int ShowLocalizedMessageBox(const QString& text, const QString& title);

// The deletion warning as every caller shows it: warning title of the current language; true for "Yes".
bool ConfirmDeletion(const QString& text);

}  // namespace kf
