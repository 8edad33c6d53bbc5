#include "platform/forms/TypedCase.h"

#include <QValidator>

namespace kf {

namespace {

// A validator that accepts every text and upper-cases it in place (the line edit takes the changed
// text before it reports the edit).
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    for (QChar& c : input) c = c.toUpper();
    return Acceptable;
  }
};

}  // namespace

void SetUpperCase(QLineEdit* edit) { edit->setValidator(new UpperCaseValidator(edit)); }

}  // namespace kf
