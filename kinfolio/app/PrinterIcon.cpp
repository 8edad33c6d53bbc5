#include "kinfolio/app/PrinterIcon.h"

#include <QPainter>
#include <QPixmap>

namespace kf {

QIcon PrinterIcon() {
  QPixmap pm(17, 17);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(4, 1, 8, 5);  // the sheet going in
  p.setBrush(QColor(150, 150, 150));
  p.drawRect(1, 6, 14, 6);  // the body
  p.fillRect(12, 8, 2, 1, QColor(0, 160, 0));  // its lamp
  p.setBrush(Qt::white);
  p.drawRect(4, 10, 8, 6);  // the sheet coming out
  p.drawLine(6, 12, 10, 12);
  p.drawLine(6, 14, 10, 14);
  return QIcon(pm);
}

}  // namespace kf
