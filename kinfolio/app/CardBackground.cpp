#include "kinfolio/app/CardBackground.h"

#include <QPainter>
#include <QPixmap>

#include "platform/forms/FormBuilder.h"

namespace kf {

namespace {

QPixmap CardPixmap(QSize size, const CardLook& look) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(look.frame, look.frameWidth));
  p.setBrush(look.fill);
  p.drawRoundedRect(look.card, look.radius, look.radius);
  return pm;
}

}  // namespace

QLabel* MakeCardBackground(QWidget* window, const char* name, const CardLook& look) {
  window->setAttribute(Qt::WA_TranslucentBackground);
  auto* label = Place(new QLabel(window), name, 0, 0, window->width(), window->height());
  label->setPixmap(CardPixmap(window->size(), look));
  return label;
}

void ResizeCardBackground(QLabel* label, QWidget* window, CardLook look, QSize designSize) {
  look.card.adjust(0, 0, window->width() - designSize.width(), window->height() - designSize.height());
  label->setGeometry(0, 0, window->width(), window->height());
  label->setPixmap(CardPixmap(window->size(), look));
}

}  // namespace kf
