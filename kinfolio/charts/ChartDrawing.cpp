/*
 * Drawing pieces for the charts, and a cache of pictures read from disk. The text and frame
 * functions draw straight onto the caller's painter. DrawLabel and DrawFrame leave their pen set
 * on it, while DrawTextCell restores what it changes.
 */
#include "kinfolio/charts/ChartDrawing.h"

#include <filesystem>
#include <system_error>

#include "platform/image/Picture.h"

namespace kf {

QColor FillBySex(const QString& sex, const QColor& female, const QColor& male) {
  if (sex == QLatin1String("F")) return female;
  if (sex == QLatin1String("M")) return male;
  return kNeutralFill;
}

void DrawTextCell(QPainter& p, const QRect& cell, const QPoint& origin, const QString& text, const QColor& fill) {
  p.fillRect(cell, fill);
  if (text.isEmpty()) return;
  p.save();
  p.setClipRect(cell, Qt::IntersectClip);
  // The text rectangle runs at least 2000 pixels right of the origin, so the clip cuts a long text
  // at the cell's edge.
  p.drawText(QRect(origin, QPoint(std::max(cell.right(), origin.x() + 2000), cell.bottom())),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  p.restore();
}

void DrawLabel(QPainter& p, const QPoint& at, const QString& text, const QColor& colour, const QColor& background) {
  const QFontMetrics fm(p.font());
  const QRect cell(at, QSize(fm.horizontalAdvance(text) + 1, fm.height()));
  p.fillRect(cell, background);
  p.setPen(colour);
  p.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void DrawFrame(QPainter& p, int left, int top, int right, int bottom, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one pixel more than the rectangle's size, hence the - 1: left 30
  // and right 200 paint columns 30 to 199.
  p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

QImage ProgramPictures::Get(const QString& folder, const QString& name) {
  const QString path = folder + name;
  std::error_code ec;
  const std::filesystem::path fp(path.toStdString());
  if (!std::filesystem::is_regular_file(fp, ec) || ec) return {};
  const qint64 size = qint64(std::filesystem::file_size(fp, ec));
  const qint64 modified = qint64(std::filesystem::last_write_time(fp, ec).time_since_epoch().count());
  if (ec) return {};
  auto it = cache_.find(path);
  if (it != cache_.end() && it->size == size && it->modified == modified) return it->image;
  Entry e{size, modified, {}};
  QImage image;
  if (LoadPictureFile(path, image, nullptr, "BMP")) e.image = image;
  // A failed load is stored too, as a null image, so the file is not read again until its size or
  // write time changes.
  cache_.insert(path, e);
  return e.image;
}

}  // namespace kf
