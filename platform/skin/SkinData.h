// The program's skin: a style sheet laid over the whole application while the skin is active.
#pragma once
#include <QString>

namespace kf {

class SkinData {
 public:
  void setActive(bool on);
  bool active() const { return active_; }
  // The style sheet that the active skin applies.
  static QString StyleSheet();

 private:
  bool active_ = false;
};

}  // namespace kf
