// Writes the first settings file of the user who runs it, when there is none, as the three programs
// do at their first start: $XDG_CONFIG_HOME/Kinfolio/Kinfolio.conf (~/.config/Kinfolio/), the
// language not yet chosen and the databases, workbook and GEDCOM folders at the user's data folder
// ($XDG_DATA_HOME/Kinfolio/, ~/.local/share/Kinfolio/), which is created. An existing settings file is
// never touched.
//
// Usage: kf_first_settings
#include <QCoreApplication>
#include <QTextStream>

#include "kinfolio/app/common/UserFiles.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (app.arguments().size() != 1) {
    QTextStream(stderr) << "usage: kf_first_settings\n";
    return 1;
  }
  const kf::FirstSettingsResult r = kf::MakeFirstSettings();
  switch (r.status) {
    case kf::FirstSettingsResult::Existing: return 0;
    case kf::FirstSettingsResult::Created:
      QTextStream(stdout) << "First settings written to " << r.path << "; data folder " << r.dataDir << '\n';
      return 0;
    case kf::FirstSettingsResult::Failed: break;
  }
  QTextStream(stderr) << "kf_first_settings: " << r.error << '\n';
  return 1;
}
