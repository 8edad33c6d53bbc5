#include "platform/dbaware/RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace kf {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 4, 4, 4);
  column->setSpacing(2);
}

void RadioGroup::setItems(const QStringList& items) {
  qDeleteAll(buttons_);
  buttons_.clear();
  for (const QString& text : items) {
    auto* b = new QRadioButton(text, this);
    layout()->addWidget(b);
    connect(b, &QRadioButton::clicked, this, &RadioGroup::clicked);
    buttons_ << b;
  }
}

void RadioGroup::setItem(int i, const QString& text) {
  if (QRadioButton* b = buttons_.value(i)) b->setText(text);
}

QString RadioGroup::item(int i) const {
  QRadioButton* b = buttons_.value(i);
  return b ? b->text() : QString();
}

int RadioGroup::itemIndex() const {
  for (int i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->isChecked()) return i;
  return -1;
}

void RadioGroup::setItemIndex(int i) {
  if (QRadioButton* b = buttons_.value(i)) b->setChecked(true);
}

}  // namespace kf
