/*
 * Decides whether the skin goes on; both limits are strict, so 1023 x 754 is the smallest screen
 * that passes.
 */
#include "kinfolio/app/SkinRule.h"

namespace kf {

bool SkinWanted(char skinActiveByte, QSize screen) {
  return skinActiveByte == 'Y' && screen.width() > 1022 && screen.height() > 753;
}

}  // namespace kf
