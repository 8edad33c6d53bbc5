// When the skin is switched on at start: the setting says so and the screen is large enough.
#pragma once
#include <QSize>

namespace kf {

// True when the skin byte is "Y" and the screen is wider than 1022 and higher than 753 pixels.
bool SkinWanted(char skinActiveByte, QSize screen);

}  // namespace kf
