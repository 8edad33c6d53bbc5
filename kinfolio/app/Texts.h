// Tr: the text in the program's current language (see common/Texts.h).
#pragma once
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/Texts.h"

namespace kf {

template <class... Args>
QString Tr(const char* fr, const char* en, const Args&... args) {
  return TrIn(PS.French(), fr, en, args...);
}

template <class... Args>
QString Tr(const QString& fr, const QString& en, const Args&... args) {
  return TrIn(PS.French(), fr, en, args...);
}

}  // namespace kf
