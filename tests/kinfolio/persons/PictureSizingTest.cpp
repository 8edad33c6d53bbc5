// Sizing of the large picture window for wide, tall, square, oversize and empty pictures.
#include <gtest/gtest.h>

#include "kinfolio/app/PictureSizing.h"

namespace kf {
namespace {

TEST(PictureSizing, ClientSizeFollowsThePictureProportions) {
  // A 1920 x 1080 screen whose work area loses 40 pixels to a panel; the frame adds 10 x 30.
  const PictureScreen screen{QSize(1920, 1040), QSize(1920, 1080), QSize(10, 30)};
  const struct {
    QSize picture;
    QSize client;
  } cases[] = {
      {{400, 200}, {390, 195}},     // wide: outer width 400, height by the ratio 2
      {{300, 300}, {290, 290}},     // square counts as wide
      {{200, 400}, {187, 370}},     // tall: outer height 400, width 370 x 0.5 + 2 (not 2)
      {{333, 1000}, {322, 970}},    // tall, the ratio truncated to 0.33: 970 x 0.33 + 2
      {{3000, 1000}, {1918, 639}},  // wider than the work area: nearly the screen's width
      {{1920, 1000}, {1910, 994}},  // exactly the work area's width still fits
      {{500, 2000}, {272, 1080}},   // higher than the work area: the screen's height
      {{1, 300}, {2, 270}},         // the ratio rounds to 0: only the 2 pixels remain
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height());
    const auto got = LargePictureClientSize(c.picture, screen);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.client);
  }
}

TEST(PictureSizing, EmptyPictureLeavesTheWindowAlone) {
  const PictureScreen screen{QSize(1920, 1040), QSize(1920, 1080), QSize(0, 0)};
  for (const QSize picture : {QSize(640, 0), QSize(0, 480), QSize(0, 0), QSize(-5, 100)})
    EXPECT_FALSE(LargePictureClientSize(picture, screen).has_value());
  // A picture smaller than the frame still gives a usable window.
  EXPECT_EQ(LargePictureClientSize(QSize(4, 2), {QSize(800, 600), QSize(800, 600), QSize(10, 30)}),
            QSize(1, 1));
}

}  // namespace
}  // namespace kf
