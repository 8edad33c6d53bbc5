// The automatic backup of the open database when it is closed.
#pragma once

namespace kf {

// Zips the open database into DatabasesDir + base name + "_AutoSave.zip".
void AutoSaveDatabase();

}  // namespace kf
