// Size of the large picture window for a person's picture: as wide as the picture when it fits the
// work area (else nearly the screen's width), the other side following the picture's proportions.
#pragma once
#include <QSize>

#include <optional>

namespace kf {

struct PictureScreen {
  QSize workArea;  // the desktop less the taskbar and panels
  QSize screen;    // the whole screen
  QSize frame;     // the window's outer size less its client size (title bar and borders)
};

// The client size for a picture of picture.width() x picture.height() pixels; nothing when a side
// is smaller than 1 (a failed or empty picture), so that the window keeps its size.
//
// The proportion is the whole-number percentage (100 x W div H) x 100 taken as a real number over
// 10000; a picture at least as wide as high is sized by its width, a higher one by its height.
std::optional<QSize> LargePictureClientSize(QSize picture, const PictureScreen& screen);

}  // namespace kf
