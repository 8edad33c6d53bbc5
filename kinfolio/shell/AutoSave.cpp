#include "kinfolio/shell/AutoSave.h"

namespace kf {

// The backup itself comes with the database commands.
void AutoSaveDatabase() {}

}  // namespace kf
