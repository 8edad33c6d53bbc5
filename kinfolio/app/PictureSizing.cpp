/*
 * Sizes the picture window from the picture's longer side, then derives the other side from their
 * ratio.
 */
#include "kinfolio/app/PictureSizing.h"

#include <algorithm>
#include <cstdint>

namespace kf {

std::optional<QSize> LargePictureClientSize(QSize picture, const PictureScreen& s) {
  const std::int64_t w = picture.width(), h = picture.height();
  if (w < 1 || h < 1) return std::nullopt;
  // The division drops the fraction: 1000 x 667 gives 149 * 100 = 14900, a ratio of 1.49.
  const std::int64_t r = (100 * w / h) * 100;  // 10000 or more exactly when w >= h
  const double ratio = double(r) / 10000.0;
  int clientWidth = 0, clientHeight = 0;
  if (r >= 10000) {
    clientWidth = w <= s.workArea.width() ? int(w) - s.frame.width() : s.screen.width() - 2;
    clientHeight = int(double(clientWidth) / ratio);
  } else {
    clientHeight = h <= s.workArea.height() ? int(h) - s.frame.height() : s.screen.height();
    clientWidth = int(double(clientHeight) * ratio + 2);
  }
  // A very flat picture can truncate to a height of 0, which is raised to 1 here.
  return QSize(std::max(clientWidth, 1), std::max(clientHeight, 1));
}

}  // namespace kf
