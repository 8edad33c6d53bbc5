/*
 * Keeps radio buttons in a column layout that is placed again when the items or the column count
 * change; the selection is read from the buttons themselves.
 */
#include "platform/dbaware/RadioGroup.h"

#include <QRadioButton>
#include <QGridLayout>

#include "platform/system/Connect.h"

namespace kf {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 4, 4);
  grid->setSpacing(2);
}

void RadioGroup::setColumns(int columns) {
  columns_ = qMax(1, columns);
  placeItems();
}

void RadioGroup::placeItems() {
  auto* grid = static_cast<QGridLayout*>(layout());
  // Rounded up so that the items fit the columns: 7 items in 3 columns give (7 + 2) / 3 = 3 per
  // column, and item 4 lands in row 1, column 1.
  const int perColumn = (int(buttons_.size()) + columns_ - 1) / columns_;
  for (int i = 0; i < buttons_.size(); ++i) {
    grid->removeWidget(buttons_[i]);
    grid->addWidget(buttons_[i], i % perColumn, i / perColumn);
  }
}

void RadioGroup::setItems(const QStringList& items) {
  // The checked state goes with the old buttons: itemIndex() is -1 until one is chosen again.
  qDeleteAll(buttons_);
  buttons_.clear();
  for (const QString& text : items) {
    auto* b = new QRadioButton(text, this);
    kf::Connect(b, &QRadioButton::clicked, this, &RadioGroup::clicked);
    buttons_ << b;
  }
  placeItems();
}

void RadioGroup::setItem(int i, const QString& text) {
  if (QRadioButton* b = buttons_.value(i)) b->setText(text);
}

int RadioGroup::itemIndex() const {
  for (int i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->isChecked()) return i;
  return -1;
}

// Emits no clicked(), as setChecked() does not raise that signal.
void RadioGroup::setItemIndex(int i) {
  if (QRadioButton* b = buttons_.value(i)) b->setChecked(true);
}

}  // namespace kf
