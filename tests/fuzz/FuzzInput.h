// The input format of the fuzz targets that need several files: a 4-byte little-endian length
// before each file but the last, which takes the rest.
#pragma once
#include <QByteArray>
#include <QVector>

#include <cstddef>
#include <cstdint>

namespace kf::fuzz {

inline QVector<QByteArray> SplitInput(const uint8_t* data, size_t size, int files) {
  QVector<QByteArray> out;
  size_t at = 0;
  for (int i = 0; i < files; ++i) {
    size_t n = size - at;
    if (i + 1 < files) {
      if (size - at < 4) {
        n = 0;
      } else {
        n = size_t(data[at]) | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16 | size_t(data[at + 3]) << 24;
        at += 4;
        n = std::min(n, size - at);
      }
    }
    out << QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(n));
    at += n;
  }
  return out;
}

inline QByteArray JoinInput(const QVector<QByteArray>& files) {
  QByteArray out;
  for (int i = 0; i < files.size(); ++i) {
    if (i + 1 < files.size()) {
      const quint32 n = quint32(files[i].size());
      for (int k = 0; k < 4; ++k) out.append(char(n >> (8 * k)));
    }
    out.append(files[i]);
  }
  return out;
}

}  // namespace kf::fuzz
