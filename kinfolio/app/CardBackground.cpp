#include "kinfolio/app/CardBackground.h"

#include <QPainter>
#include <QPixmap>

#include "platform/forms/FormBuilder.h"

namespace kf {

QLabel* MakeCardBackground(QWidget* window, const char* name, const CardLook& look) {
  window->setAttribute(Qt::WA_TranslucentBackground);
  QPixmap pm(window->size());
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look.frame, look.frameWidth));
    p.setBrush(look.fill);
    p.drawRoundedRect(look.card, look.radius, look.radius);
  }
  auto* label = Place(new QLabel(window), name, 0, 0, window->width(), window->height());
  label->setPixmap(pm);
  return label;
}

}  // namespace kf
