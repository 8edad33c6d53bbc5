#pragma once
#include <QLineEdit>

namespace kf {

// Makes an edit upper-case what it holds, as it is typed or pasted: the dataset bound to it and every
// handler that reads it see the upper-cased text. A letter whose capital is more than one character
// (ß) stays as it is.
void SetUpperCase(QLineEdit* edit);

}  // namespace kf
