#include "platform/db/TextOrder.h"

#include <sqlite3.h>

#include <array>
#include <cstring>

namespace kf::db {
namespace {

// Folded form of one code point: up to two code points (ß gives "ss"), lower case, accents removed.
struct Folded {
  char32_t c[2];
  int n;
};

constexpr char32_t kTableSize = 0x250;  // Latin-1 and Latin Extended-A/B: every letter of Windows-1252

const std::array<Folded, kTableSize>& FoldTable() {
  static const std::array<Folded, kTableSize> table = [] {
    std::array<Folded, kTableSize> t{};
    for (char32_t cp = 0; cp < kTableSize; ++cp) {
      QChar ch(static_cast<char16_t>(cp));
      QChar base = ch;
      const QString dec = ch.decomposition();
      if (!dec.isEmpty() && ch.decompositionTag() == QChar::Canonical) base = dec.at(0);
      t[cp] = Folded{{base.toLower().unicode(), 0}, 1};
    }
    auto two = [&t](char32_t cp, char32_t a, char32_t b) { t[cp] = Folded{{a, b}, 2}; };
    two(0xDF, 's', 's');
    two(0xC6, 'a', 'e');
    two(0xE6, 'a', 'e');
    two(0x152, 'o', 'e');
    two(0x153, 'o', 'e');
    t[0xD8] = t[0xF8] = Folded{{'o', 0}, 1};
    t[0x141] = t[0x142] = Folded{{'l', 0}, 1};
    t[0x110] = t[0x111] = Folded{{'d', 0}, 1};
    return t;
  }();
  return table;
}

// Reads the folded code points of a UTF-8 text one by one.
class FoldReader {
 public:
  FoldReader(const char* s, int len) : p_(reinterpret_cast<const unsigned char*>(s)), end_(p_ + len) {}

  // The next folded code point, or -1 at the end.
  long next() {
    if (pending_ >= 0) {
      const long c = pending_;
      pending_ = -1;
      return c;
    }
    if (p_ >= end_) return -1;
    const unsigned char b = *p_;
    if (b < 0x80) {
      ++p_;
      return (b >= 'A' && b <= 'Z') ? b + 32 : b;
    }
    char32_t cp = decode();
    if (cp < kTableSize) {
      const Folded& f = FoldTable()[cp];
      if (f.n == 2) pending_ = f.c[1];
      return f.c[0];
    }
    if (cp <= 0xFFFF) return QChar(static_cast<char16_t>(cp)).toLower().unicode();
    return cp;
  }

 private:
  char32_t decode() {
    const unsigned char b = *p_++;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : extra == 1 ? (b & 0x1F) : b;
    while (extra-- > 0 && p_ < end_ && (*p_ & 0xC0) == 0x80) cp = (cp << 6) | (*p_++ & 0x3F);
    return cp;
  }

  const unsigned char* p_;
  const unsigned char* end_;
  long pending_ = -1;
};

int Collate(void*, int aLen, const void* a, int bLen, const void* b) {
  return CompareText(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

// Texts that fold equal are ordered by their bytes; a shorter folded text comes first.
int BinaryTieBreak(const char* a, int aLen, const char* b, int bLen, bool foldedEqual) {
  if (!foldedEqual) return aLen < bLen ? -1 : 1;
  const int common = std::min(aLen, bLen);
  const int c = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return aLen == bLen ? 0 : (aLen < bLen ? -1 : 1);
}

}  // namespace

int CompareText(const char* a, int aLen, const char* b, int bLen) {
  // Fast path while both texts are ASCII: fold letters, compare bytes.
  const auto* ua = reinterpret_cast<const unsigned char*>(a);
  const auto* ub = reinterpret_cast<const unsigned char*>(b);
  int i = 0;
  const int common = std::min(aLen, bLen);
  for (; i < common; ++i) {
    unsigned char ca = ua[i], cb = ub[i];
    if ((ca | cb) & 0x80) break;
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Both ASCII to the end of the shorter one: equal when as long, else the shorter comes first.
  if (i == common) return BinaryTieBreak(a, aLen, b, bLen, aLen == bLen);
  // Restart at the last ASCII boundary: every byte before i was ASCII and folded equal.
  FoldReader ra(a + i, aLen - i), rb(b + i, bLen - i);
  for (;;) {
    const long ca = ra.next(), cb = rb.next();
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca < 0) break;
  }
  return BinaryTieBreak(a, aLen, b, bLen, true);
}

int CompareText(const QString& a, const QString& b) {
  const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
  return CompareText(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

// The key: the folded code points, each in an order-keeping variable-length form (0 and 1 take two
// bytes so that the byte 0 is free), the byte 0, then the text's own bytes for the tie-break.
void AppendSortKey(const char* text, int len, std::string& out) {
  FoldReader reader(text, len);
  for (long c; (c = reader.next()) >= 0;) {
    const auto cp = static_cast<quint32>(c);
    if (cp < 2) {
      out.push_back(char(0x01));
      out.push_back(char(0x01 + cp));
    } else if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | ((cp >> 18) & 0x07)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  out.push_back('\0');
  out.append(text, size_t(len));
}

int CompareSortKeys(const char* a, size_t aLen, const char* b, size_t bLen) {
  const size_t common = std::min(aLen, bLen);
  const int c = common > 0 ? std::memcmp(a, b, common) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return aLen == bLen ? 0 : (aLen < bLen ? -1 : 1);
}

void RegisterTextOrder(sqlite3* db) {
  sqlite3_create_collation(db, "KF", SQLITE_UTF8, nullptr, &Collate);
}

}  // namespace kf::db
