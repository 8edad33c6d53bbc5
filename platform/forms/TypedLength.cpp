/*
 * Installs a validator on an editable combo box that accepts short texts, and longer ones only as
 * far as they match a list item.
 */
#include "platform/forms/TypedLength.h"

#include <QLineEdit>
#include <QValidator>

namespace kf {
namespace {

class TypedLengthValidator : public QValidator {
 public:
  TypedLengthValidator(QComboBox* box, int maxTyped) : QValidator(box), box_(box), max_(maxTyped) {}

  State validate(QString& text, int&) const override {
    if (text.size() <= max_) return Acceptable;
    for (int i = 0; i < box_->count(); ++i) {
      const QString item = box_->itemText(i);
      if (item == text) return Acceptable;
      // With a limit of 3 and the item "Paris", "Pari" may stand while "Parx" is refused.
      if (item.startsWith(text)) return Intermediate;
    }
    return Invalid;
  }

 private:
  QComboBox* box_;
  int max_;
};

}  // namespace

void LimitTypedLength(QComboBox* box, int maxTyped) {
  box->setValidator(new TypedLengthValidator(box, maxTyped));
}

}  // namespace kf
