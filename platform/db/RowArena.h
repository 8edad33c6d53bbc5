// Result rows packed one after another in one block of memory. Each value is a tag byte and its
// bytes, as short as the value allows (most cells of a person are empty, small numbers or short texts):
//   0          null
//   1 .. 8     a whole number in that many bytes, little-endian, sign-extended
//   9          a real, 8 bytes
//   10         a text: a 4-byte length, then the UTF-8 bytes
//   11 .. 255  a text of (tag - 10) UTF-8 bytes, which follow
// An empty text is stored as null, as the table files hold it. Every cell stands alone: its bytes can
// be copied elsewhere and read there.
#pragma once
#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <bit>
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
  void Append(const RowArena& other) {
    if (other.size_ > 0) std::memcpy(Grow(other.size_), other.bytes_.get(), other.size_);
  }

  static constexpr quint8 kNull = 0, kReal = 9, kLongText = 10, kShortText = 10;
  static constexpr int kShortTextMax = 255 - kShortText;

  void PutNull() { Grow(1)[0] = char(kNull); }
  // Room for n more bytes at the end, for cells packed elsewhere; the caller writes every byte.
  char* AppendRoom(size_t n) { return Grow(n); }
  void PutInt(qint64 v) {
    const int n = IntegerBytes(v);
    // All eight bytes are written, and the room of those the value does not need is given back.
    char* p = Grow(9);
    p[0] = char(n);
    const qint64 little = qToLittleEndian(v);
    std::memcpy(p + 1, &little, 8);
    size_ -= size_t(8 - n);
  }
  void PutReal(double v) {
    char* p = Grow(9);
    p[0] = char(kReal);
    std::memcpy(p + 1, &v, 8);
  }
  void PutText(const char* text, int n) {
    if (n <= 0) {
      PutNull();
      return;
    }
    if (n <= kShortTextMax) {
      char* p = Grow(size_t(n) + 1);
      p[0] = char(kShortText + n);
      std::memcpy(p + 1, text, size_t(n));
      return;
    }
    char* p = Grow(size_t(n) + 5);
    p[0] = char(kLongText);
    const quint32 len = quint32(n);
    std::memcpy(p + 1, &len, 4);
    std::memcpy(p + 5, text, size_t(n));
  }

  // The number of bytes that hold v with its sign: 1 for -128 .. 127, 8 at most.
  static int IntegerBytes(qint64 v) {
    const quint64 magnitude = v < 0 ? ~quint64(v) : quint64(v);  // the bits beside the sign
    const int bits = 65 - std::countl_zero(magnitude);            // with the sign
    return (bits + 7) / 8;
  }

  // The value at p; a text points into the arena.
  static RawValue Value(const char* p) {
    RawValue v;
    Read(p, v);
    return v;
  }
  // The value at p into v (a text points into the arena); gives the value after it.
  static const char* Read(const char* p, RawValue& v) {
    const quint8 tag = quint8(*p);
    if (tag > kLongText) {
      v.kind = RawValue::Text;
      v.text = p + 1;
      v.length = tag - kShortText;
      return v.text + v.length;
    }
    if (tag == kNull) {
      v.kind = RawValue::Null;
      return p + 1;
    }
    if (tag < kReal) {
      v.kind = RawValue::Integer;
      v.integer = ReadInteger(p + 1, tag);
      return p + 1 + tag;
    }
    if (tag == kReal) {
      v.kind = RawValue::Real;
      std::memcpy(&v.real, p + 1, 8);
      return p + 9;
    }
    quint32 len;
    std::memcpy(&len, p + 1, 4);
    v.kind = RawValue::Text;
    v.text = p + 5;
    v.length = int(len);
    return v.text + len;
  }
  // The value after the one at p.
  static const char* Skip(const char* p) {
    const quint8 tag = quint8(*p);
    if (tag > kLongText) return p + 1 + (tag - kShortText);
    if (tag <= kReal) return p + 1 + (tag == kReal ? 8 : tag);
    quint32 len;
    std::memcpy(&len, p + 1, 4);
    return p + 5 + len;
  }

 private:
  static qint64 ReadInteger(const char* p, int n) {
    // A copy of a fixed size each: no loop and no call for the usual widths.
    quint64 u = 0;
    switch (n) {
      case 1: u = quint8(*p); break;
      case 2: u = qFromLittleEndian<quint16>(p); break;
      case 3: u = qFromLittleEndian<quint16>(p) | quint64(quint8(p[2])) << 16; break;
      case 4: u = qFromLittleEndian<quint32>(p); break;
      default:
        for (int i = 0; i < n; ++i) u |= quint64(quint8(p[i])) << (8 * i);
    }
    const int unused = 64 - 8 * n;  // shifted out and back in with the sign
    return qint64(u << unused) >> unused;
  }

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
