// Result rows packed one after another in one block of memory. Each value is a tag byte and its
// bytes: null (0), an integer (1, then 8 bytes), a real (2, then 8 bytes) or a text (3, then a 4-byte
// length and the UTF-8 bytes). An empty text is stored as null, as the table files hold it.
#pragma once
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/Filter.h"

namespace kf::db {

class RowArena {
 public:
  RowArena() = default;
  RowArena(const RowArena& other) { *this = other; }
  RowArena(RowArena&& other) noexcept { *this = std::move(other); }
  RowArena& operator=(const RowArena& other) {
    if (this != &other) {
      clear();
      if (other.size_ > 0) std::memcpy(Grow(other.size_), other.bytes_.get(), other.size_);
    }
    return *this;
  }
  RowArena& operator=(RowArena&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  const char* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  void reserve(size_t n) {
    if (n > capacity_) Reallocate(n);
  }
  void clear() { size_ = 0; }  // keeps the room

  void PutNull() { Grow(1)[0] = 0; }
  void PutInt(qint64 v) {
    char* p = Grow(9);
    p[0] = 1;
    std::memcpy(p + 1, &v, 8);
  }
  void PutReal(double v) {
    char* p = Grow(9);
    p[0] = 2;
    std::memcpy(p + 1, &v, 8);
  }
  void PutText(const char* text, int n) {
    if (n <= 0) {
      PutNull();
      return;
    }
    char* p = Grow(size_t(n) + 5);
    p[0] = 3;
    const quint32 len = quint32(n);
    std::memcpy(p + 1, &len, 4);
    std::memcpy(p + 5, text, size_t(n));
  }

  // The value at p; a text points into the arena.
  static RawValue Value(const char* p) {
    RawValue v;
    switch (*p) {
      case 0: break;
      case 1:
        v.kind = RawValue::Integer;
        std::memcpy(&v.integer, p + 1, 8);
        break;
      case 2:
        v.kind = RawValue::Real;
        std::memcpy(&v.real, p + 1, 8);
        break;
      default: {
        quint32 len;
        std::memcpy(&len, p + 1, 4);
        v.kind = RawValue::Text;
        v.text = p + 5;
        v.length = int(len);
      }
    }
    return v;
  }
  // The value after the one at p.
  static const char* Skip(const char* p) {
    switch (*p) {
      case 0: return p + 1;
      case 1:
      case 2: return p + 9;
      default: {
        quint32 len;
        std::memcpy(&len, p + 1, 4);
        return p + 5 + len;
      }
    }
  }

 private:
  // Room for n more bytes, left as they are: every byte is written by the caller.
  char* Grow(size_t n) {
    const size_t at = size_;
    if (capacity_ - at < n) Reallocate(std::max(at + n, capacity_ * 2));
    size_ = at + n;
    return bytes_.get() + at;
  }
  void Reallocate(size_t capacity) {
    // Not value-initialized: the new room is written before it is read.
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// The rows of a whole table as its load read them, in the table's order: the values of every field
// in the table's field order, and where each row starts.
struct TableRows {
  RowArena arena;
  std::vector<size_t> offsets;
};

}  // namespace kf::db
