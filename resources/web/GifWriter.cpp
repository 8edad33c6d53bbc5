#include "GifWriter.h"

#include <QHash>
#include <QVector>

namespace kf::tools {

namespace {

void Word(QByteArray& out, int v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

// Packs codes of `width` bits, least significant bit first, into 255-byte sub-blocks.
class CodePacker {
 public:
  explicit CodePacker(QByteArray& out) : out_(out) {}
  void Put(int code, int width) {
    acc_ |= quint32(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      Byte(char(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void Finish() {
    if (bits_ > 0) Byte(char(acc_ & 0xFF));
    if (!block_.isEmpty()) Flush();
    out_ += char(0);  // block terminator
  }

 private:
  void Byte(char b) {
    block_ += b;
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    out_ += char(block_.size());
    out_ += block_;
    block_.clear();
  }
  QByteArray& out_;
  QByteArray block_;
  quint32 acc_ = 0;
  int bits_ = 0;
};

}  // namespace

QByteArray EncodeGif(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return {};
  QVector<QRgb> palette;
  QHash<QRgb, int> index;
  int transparent = -1;
  QVector<quint8> pixels(qsizetype(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      QRgb c = line[x];
      const bool clear = image.hasAlphaChannel() && qAlpha(c) < 128;
      c = clear ? 0 : (c | 0xFF000000u);
      auto it = index.constFind(c);
      int i;
      if (it == index.constEnd()) {
        if (palette.size() == 256) return {};
        i = int(palette.size());
        palette.push_back(c);
        index.insert(c, i);
        if (clear) transparent = i;
      } else {
        i = *it;
      }
      pixels[qsizetype(y) * w + x] = quint8(i);
    }
  }
  // The colour table holds 2^(n+1) entries.
  int depth = 0;
  while ((1 << (depth + 1)) < palette.size()) ++depth;
  const int tableSize = 1 << (depth + 1);

  QByteArray out("GIF89a");
  Word(out, w);
  Word(out, h);
  out += char(0x80 | 0x70 | depth);  // global table, 8-bit colour resolution
  out += char(0);                     // background colour
  out += char(0);                     // no aspect ratio
  for (int i = 0; i < tableSize; ++i) {
    const QRgb c = i < palette.size() ? palette[i] : 0;
    out += char(qRed(c));
    out += char(qGreen(c));
    out += char(qBlue(c));
  }
  if (transparent >= 0) {
    out += "\x21\xF9\x04";
    out += char(0x01);
    Word(out, 0);
    out += char(transparent);
    out += char(0);
  }
  out += char(0x2C);  // image descriptor
  Word(out, 0);
  Word(out, 0);
  Word(out, w);
  Word(out, h);
  out += char(0);

  // Every pixel is a literal code; a clear code before the decoder's table would make the codes one
  // bit wider keeps the width fixed at the minimum code size plus one.
  const int minCode = qMax(2, depth + 1);
  const int clearCode = 1 << minCode, endCode = clearCode + 1, width = minCode + 1;
  const int perRun = (1 << width) - clearCode - 3;
  out += char(minCode);
  CodePacker packer(out);
  packer.Put(clearCode, width);
  int run = 0;
  for (quint8 p : pixels) {
    if (run == perRun) {
      packer.Put(clearCode, width);
      run = 0;
    }
    packer.Put(p, width);
    ++run;
  }
  packer.Put(endCode, width);
  packer.Finish();
  out += char(0x3B);
  return out;
}

}  // namespace kf::tools
