#include "kinfolio/app/CardBackground.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>

#include "platform/forms/FormBuilder.h"

namespace kf {

namespace {

// The card's outline: the rounded panel with the outer half of its frame.
QPainterPath CardOutline(const CardLook& look) {
  QPainterPath path;
  const qreal half = look.frameWidth / 2;
  path.addRoundedRect(look.card.adjusted(-half, -half, half, half), look.radius + half, look.radius + half);
  return path;
}

QPixmap CardPixmap(QSize size, const CardLook& look) {
  QPixmap pm(size);
  // Outside the card the window is cut away (the mask below); the edge pixels that the mask keeps
  // take the frame's colour.
  pm.fill(look.frame);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(look.frame, look.frameWidth));
  p.setBrush(look.fill);
  p.drawRoundedRect(look.card, look.radius, look.radius);
  return pm;
}

// The window keeps only the card's pixels: its corners show what lies beneath, with or without a
// compositor (a see-through background needs one, and shows black without it).
void CutToCard(QWidget* window, const CardLook& look) {
  window->setMask(QRegion(CardOutline(look).toFillPolygon().toPolygon()));
}

}  // namespace

QLabel* MakeCardBackground(QWidget* window, const char* name, const CardLook& look) {
  auto* label = Place(new QLabel(window), name, 0, 0, window->width(), window->height());
  label->setPixmap(CardPixmap(window->size(), look));
  CutToCard(window, look);
  return label;
}

void ResizeCardBackground(QLabel* label, QWidget* window, CardLook look, QSize designSize) {
  look.card.adjust(0, 0, window->width() - designSize.width(), window->height() - designSize.height());
  label->setGeometry(0, 0, window->width(), window->height());
  label->setPixmap(CardPixmap(window->size(), look));
  CutToCard(window, look);
}

}  // namespace kf
