// The hold of one program on a base table file: while it is held, another program that asks for the
// same file is refused (an advisory lock on the .db file).
#pragma once
#include <QString>

namespace kf::kinquick {

class BaseLock {
 public:
  BaseLock() = default;
  ~BaseLock() { Release(); }
  BaseLock(const BaseLock&) = delete;
  BaseLock& operator=(const BaseLock&) = delete;

  // False when another holder has the file (heldElsewhere) or it cannot be opened.
  bool Take(const QString& dbFile, bool* heldElsewhere = nullptr);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace kf::kinquick
