/*
 * Fills the navigator with a row of buttons and turns a press on each into one signal that carries
 * its enum value.
 */
#include "platform/dbaware/DataControls.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "platform/system/Connect.h"

namespace kf {

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent), DataAware(this) {
  // In the order of the Button enum: the loop index picks the glyph and is also cast to the Button
  // emitted.
  static const char* const kGlyphs[ButtonCount] = {"|<", "<", ">", ">|", "+", "-", "^", "OK", "X", "R"};
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < ButtonCount; ++i) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromLatin1(kGlyphs[i]));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    kf::Connect(b, &QToolButton::clicked, this, [this, i] { emit clicked(Button(i)); });
    row->addWidget(b);
    buttons_[i] = b;
  }
}

}  // namespace kf
