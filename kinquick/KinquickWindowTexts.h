// The French and English texts of Kinquick's main window: grid titles, panel captions, hints, and
// the hints of the navigator's buttons.
#pragma once
#include <QStringList>
#include <QVector>

#include "platform/forms/LanguageText.h"

namespace kf::kinquick {

const QVector<LanguageTextRow>& KinquickLanguageRows();
// The ten navigator hints (first, prior, next, last, insert, delete, edit, post, cancel, refresh).
QStringList NavigatorHints(bool french);

}  // namespace kf::kinquick
