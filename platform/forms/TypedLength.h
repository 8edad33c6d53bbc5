#pragma once
#include <QComboBox>

namespace kf {

// Limits what the user types into an editable combo box to `maxTyped` characters, while a label picked
// from its list (or what is left of it after deleting its end) stays whole. QLineEdit::setMaxLength
// would cut the picked labels too.
void LimitTypedLength(QComboBox* box, int maxTyped);

}  // namespace kf
