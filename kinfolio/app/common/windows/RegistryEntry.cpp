/*
 * Finds the program folder, using the first table template as the file to look for.
 */
#include "kinfolio/app/common/windows/RegistryEntry.h"

#include "kinfolio/app/common/DatabaseFiles.h"
#include "platform/system/Registry.h"

namespace kf {

QString ReadRegistryProgramDirValue() { return FindProgramDir(TableTemplates().constFirst()); }

}  // namespace kf
