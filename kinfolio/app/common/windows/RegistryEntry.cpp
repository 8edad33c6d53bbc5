#include "kinfolio/app/common/windows/RegistryEntry.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/system/Registry.h"

namespace kf {

QString ReadRegistryProgramDirValue() {
  const RegistryLookup r = ReadRegistryPathValue();
  if (!r.keyOpened) {
    Dialogs().Message({MsgIcon::Warning, QString(),
                       QString::fromUtf8("The registry key  App Paths\\Kinfolio_V2.7  does not exist\n\n"
                                         "La clé  App Paths\\Kinfolio_V2.7  n'existe pas"),
                       {QStringLiteral("Yes")}, 0, 0});
    return QString::fromLatin1(kDefaultProgramDir);
  }
  return r.path;
}

}  // namespace kf
