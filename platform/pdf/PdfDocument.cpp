/*
 * Writes a PDF straight into a temporary file and moves it to its final name in Save. The drawing
 * calls collect operators in content_ for the open page; EndPage compresses them and writes the
 * page object, while pictures are written as soon as OpenJpeg accepts them. Output goes through
 * Write, which counts offset_, and BeginObject notes that offset for the cross-reference table.
 * Finish adds the page tree and the closing tables, and Save calls it once before the rename. When
 * the temporary file could not be opened, the page calls do nothing and Save reports the reason.
 */
#include "platform/pdf/PdfDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>

#include <libdeflate.h>

#include <algorithm>
#include <initializer_list>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/image/Picture.h"
#include "platform/system/FileOps.h"

namespace kf::pdf {

namespace {

// In the order of PdfFont, whose value is the index; the resource names /F1 to /F4 are that index
// plus one.
const char* const kFontNames[4] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};

// Objects written first, in this order; the pages root is written last.
constexpr int kCatalogObject = 1, kPagesObject = 2, kInfoObject = 3;
// Kids of one node of the page tree: a reader's arrays stay small whatever the page count.
constexpr int kPagesPerNode = 1024;
// The file is written in pieces of about this size.
constexpr qsizetype kFlushBytes = 1 << 20;

// Largest picture file read; a bigger one is no person picture.
constexpr qint64 kMaxJpegBytes = 64 * 1024 * 1024;

template <typename Bytes>
void AppendInt(Bytes& out, long long value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr - buf);
}

// A coordinate or a colour with at most three decimals: "12.5", "12", "0.98".
template <typename Bytes>
void AppendNumber(Bytes& out, float value) {
  // Rounded once to whole thousandths: -1.25 gives -1250, written as "-", "1" and ".25". A value
  // such as -0.0004 rounds to 0 and gets no sign.
  long long thousandths = std::llround(double(value) * 1000);
  if (thousandths < 0) {
    out += '-';
    thousandths = -thousandths;
  }
  AppendInt(out, thousandths / 1000);
  int fraction = int(thousandths % 1000);
  if (fraction == 0) return;
  char digits[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
  int length = 4;
  while (digits[length - 1] == '0') --length;
  out.append(digits, length);
}

// Operands separated by one blank: "0 0 595.28 841.89".
template <typename Bytes>
void AppendNumbers(Bytes& out, std::initializer_list<float> values) {
  bool first = true;
  for (const float v : values) {
    if (!first) out += ' ';
    first = false;
    AppendNumber(out, v);
  }
}

QByteArray Ref(int object) {
  QByteArray r;
  AppendInt(r, object);
  r += " 0 R";
  return r;
}

// A text string of the information dictionary: UTF-16 with its byte-order mark, in hexadecimal.
QByteArray TextString(const QString& text) {
  QByteArray out("<FEFF");
  static const char kHex[] = "0123456789ABCDEF";
  for (QChar c : text) {
    const char16_t u = c.unicode();
    for (int shift : {12, 8, 4, 0}) out += kHex[(u >> shift) & 0xF];
  }
  out += '>';
  return out;
}

// The frame of a JPEG file: size and number of components, from its first start-of-frame marker.
// Only the baseline, extended and progressive Huffman frames are taken, as PDF readers show them.
struct JpegFrame {
  int width = 0, height = 0, components = 0;
};
// Walks the marker segments from behind the start-of-image marker without decoding. A length that
// runs past the data ends the walk with false, so the bytes read in a segment lie inside the
// array.
bool ReadJpegFrame(const QByteArray& bytes, JpegFrame& frame) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  qsizetype i = 2;
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return false;
    const unsigned char marker = p[i + 1];
    // A marker may be preceded by extra 0xFF fill bytes; stepping one byte on keeps the last of
    // them as the prefix.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += 2;
      continue;
    }
    const int length = (p[i + 2] << 8) | p[i + 3];
    if (length < 2 || i + 2 + length > n) return false;
    // C4, C8 and CC lie in the start-of-frame range but are no frames (Huffman tables, a reserved
    // code, arithmetic conditioning). A length of at least 8 makes p[i + 9] readable, as i + 2 + 8
    // <= n.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (marker > 0xC2 || length < 8) return false;
      frame.height = (p[i + 5] << 8) | p[i + 6];
      frame.width = (p[i + 7] << 8) | p[i + 8];
      frame.components = p[i + 9];
      return p[i + 4] == 8 && frame.width > 0 && frame.height > 0 &&
             (frame.components == 1 || frame.components == 3 || frame.components == 4);
    }
    if (marker == 0xD9 || marker == 0xDA) return false;
    // The length counts its own two bytes but not the marker's two.
    i += 2 + length;
  }
  return false;
}

}  // namespace

// One compressor kept for the whole document: a content stream is compressed whole, in one call,
// without setting up the compressor again for every page. libdeflate's fastest level takes less than
// half the time of zlib's on a page of a few kilobytes, and writes a smaller stream.
struct PdfDocument::Deflater {
  Deflater() : c(libdeflate_alloc_compressor(1)) {}
  ~Deflater() {
    if (c) libdeflate_free_compressor(c);
  }
  // The zlib format that /FlateDecode reads; false when the compressor is missing.
  bool Compress(const std::string& in, QByteArray& out) {
    if (!c) return false;
    out.resize(qsizetype(libdeflate_zlib_compress_bound(c, in.size())));
    const size_t n = libdeflate_zlib_compress(c, in.data(), in.size(), out.data(), size_t(out.size()));
    if (n == 0) return false;
    out.resize(qsizetype(n));
    return true;
  }
  libdeflate_compressor* c;
  QByteArray out;
};

// With a target path the temporary file is a hidden one in the target's folder, so that Save can
// rename it within one file system. If it cannot be opened, file_ stays null, which BeginPage,
// OpenJpeg and Save test.
PdfDocument::PdfDocument(const QString& targetPath) : deflater_(std::make_unique<Deflater>()) {
  QString pattern;
  if (targetPath.isEmpty()) {
    pattern = QDir::tempPath() + QStringLiteral("/kinfolio-pdf-XXXXXX");
  } else {
    const QFileInfo target(targetPath);
    pattern = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX");
  }
  auto file = std::make_unique<QTemporaryFile>(pattern);
  if (!file->open()) {
    error_ = file->errorString();
    return;
  }
  // QTemporaryFile creates its file for the owner only, and the final file would keep that mode
  // after the rename.
  file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
  file_ = std::move(file);
  // Numbers 1 to 3 are reserved here, although their objects are written only in Finish; the fonts
  // come after them.
  lastObject_ = kInfoObject;
  buffer_.reserve(kFlushBytes + 64 * 1024);
  content_.reserve(8 * 1024);
  // The four bytes above 127 in the second line mark the file as binary for tools that move it.
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15);
  for (int i = 0; i < 4; ++i) {
    fontObjects_[i] = NewObject();
    BeginObject(fontObjects_[i]);
    Write(QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + kFontNames[i] +
          " /Encoding /WinAnsiEncoding >>\nendobj\n");
  }
}

PdfDocument::~PdfDocument() = default;

// Only the first reason is kept, since later failures may just follow from it.
void PdfDocument::Fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
}

QString PdfDocument::TakeError() {
  QString e;
  e.swap(error_);
  return e;
}

void PdfDocument::Write(const char* bytes, size_t size) {
  buffer_.append(bytes, qsizetype(size));
  // Counts buffered bytes too, so offset_ is the position in the finished file and not what has
  // reached the disk.
  offset_ += size;
  if (buffer_.size() >= kFlushBytes) Flush();
}

void PdfDocument::Flush() {
  if (!file_ || buffer_.isEmpty()) return;
  if (file_->write(buffer_) != buffer_.size()) Fail(file_->errorString());
  // Emptied after a failed write as well: the error is kept and Save turns it into false, while
  // memory stays bounded.
  buffer_.clear();
}

void PdfDocument::BeginObject(int object) {
  // Objects may be written out of number order, so the table grows to the number at hand; gaps
  // hold 0 until their object is written.
  if (objectOffsets_.size() <= size_t(object)) objectOffsets_.resize(size_t(object) + 1, 0);
  objectOffsets_[size_t(object)] = offset_;
  QByteArray head;
  AppendInt(head, object);
  head += " 0 obj\n";
  Write(head);
}

void PdfDocument::WriteStream(int object, const QByteArray& dictionary, const QByteArray& data) {
  BeginObject(object);
  QByteArray head("<< ");
  head += dictionary;
  head += " /Length ";
  AppendInt(head, data.size());
  head += " >>\nstream\n";
  Write(head);
  Write(data);
  Write("\nendstream\nendobj\n", 18);
}

void PdfDocument::BeginPage(float width, float height) {
  if (!file_ || finished_) return;
  // A page left open is closed first; font and size then go back to Courier 10, so SetFont has to
  // follow BeginPage.
  if (inPage_) EndPage();
  inPage_ = true;
  pageWidth_ = width;
  pageHeight_ = height;
  content_.clear();
  pageImages_.clear();
  font_ = 0;
  fontSize_ = 10;
}

void PdfDocument::EndPage() {
  if (!inPage_) return;
  inPage_ = false;
  const int contents = NewObject();
  // Without a compressor the same operators go out plain, with no /Filter entry. fromRawData makes
  // no copy, which holds as content_ is unchanged until WriteStream returns.
  if (deflater_->Compress(content_, deflater_->out)) {
    WriteStream(contents, "/Filter /FlateDecode", deflater_->out);
  } else {
    WriteStream(contents, QByteArray(), QByteArray::fromRawData(content_.data(), qsizetype(content_.size())));
  }

  const size_t index = pageObjects_.size();
  // Pages 0 to 1023 share the first leaf, page 1024 opens the second. Only the leaf's number is
  // needed now, for /Parent; Finish writes the node.
  if (index % kPagesPerNode == 0) leafObjects_.push_back(NewObject());
  const int page = NewObject();
  pageObjects_.push_back(page);
  BeginObject(page);
  QByteArray d("<< /Type /Page /Parent ");
  d += Ref(leafObjects_.back());
  d += " /MediaBox [0 0 ";
  AppendNumbers(d, {pageWidth_, pageHeight_});
  d += "] /Resources << /ProcSet [/PDF /Text /ImageC /ImageB] /Font <<";
  for (int i = 0; i < 4; ++i) {
    d += " /F";
    AppendInt(d, i + 1);
    d += ' ';
    d += Ref(fontObjects_[i]);
  }
  d += " >>";
  if (!pageImages_.empty()) {
    d += " /XObject <<";
    for (int image : pageImages_) {
      d += " /I";
      AppendInt(d, image);
      d += ' ';
      d += Ref(images_[size_t(image)].object);
    }
    d += " >>";
  }
  d += " >> /Contents ";
  d += Ref(contents);
  d += " >>\nendobj\n";
  Write(d);
}

// Writes nothing itself; ShowXY puts the font and size into its own text object.
void PdfDocument::SetFont(PdfFont font, float size) {
  font_ = int(font);
  fontSize_ = size;
}

void PdfDocument::SetColor(float red, float green, float blue) {
  if (!inPage_) return;
  std::string& c = content_;
  for (const char* op : {" rg\n", " RG\n"}) {
    AppendNumbers(c, {red, green, blue});
    c += op;
  }
}

// The bytes go out as they are, matching the WinAnsiEncoding of the fonts, apart from those that
// would end or change the string: a(b is written as (a\(b).
void PdfDocument::ShowXY(const QByteArray& text, float x, float y) {
  if (!inPage_ || text.isEmpty()) return;
  std::string& c = content_;
  c += "BT /F";
  AppendInt(c, font_ + 1);
  c += ' ';
  AppendNumber(c, fontSize_);
  c += " Tf ";
  AppendNumbers(c, {x, y});
  c += " Td (";
  // Runs of plain bytes are copied whole; only the few bytes a string must escape go one by one.
  const char* p = text.constData();
  const char* const end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && *p != '(' && *p != ')' && *p != '\\' && *p != '\r' && *p != '\n' && *p != '\0') ++p;
    c.append(run, p - run);
    if (p == end) break;
    switch (*p) {
      case '\r': c += "\\r"; break;
      case '\n': c += "\\n"; break;
      // A stored text has no zero byte, but a blank keeps the rest visible.
      case '\0': c += ' '; break;
      default: c += '\\'; c += *p;
    }
    ++p;
  }
  c += ") Tj ET\n";
}

void PdfDocument::Rect(float x, float y, float width, float height) {
  if (!inPage_) return;
  AppendNumbers(content_, {x, y, width, height});
  content_ += " re\n";
}

void PdfDocument::Stroke() {
  if (inPage_) content_ += "S\n";
}

int PdfDocument::OpenJpeg(const QString& path) {
  // Failures are remembered as -1 too, so a bad path is not read again for this document.
  const auto known = imageOfPath_.constFind(path);
  if (known != imageOfPath_.constEnd()) return *known;
  int handle = -1;
  const QFileInfo info(path);
  QByteArray bytes;
  QImage decoded;
  JpegFrame frame;
  // Regular files only (never a FIFO or a device), read once, fully decoded by libjpeg before they
  // are embedded: a truncated or damaged file, or one that only carries a .jpg name, is refused.
  if (file_ && !finished_ && info.isFile() && info.size() <= kMaxJpegBytes && ReadWholeFile(path, bytes) &&
      ReadJpegFrame(bytes, frame) && DecodeJpeg(bytes, decoded) && decoded.height() >= 1) {
    const int object = NewObject();
    QByteArray d("/Type /XObject /Subtype /Image /Width ");
    AppendInt(d, frame.width);
    d += " /Height ";
    AppendInt(d, frame.height);
    // The Decode pairs 1 0 invert each CMYK channel, in line with the inverted ink values that the
    // picture decoder assumes.
    d += frame.components == 1 ? " /ColorSpace /DeviceGray" : frame.components == 3 ? " /ColorSpace /DeviceRGB"
                                                                                    : " /ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]";
    d += " /BitsPerComponent 8 /Filter /DCTDecode";
    WriteStream(object, d, bytes);
    handle = int(images_.size());
    images_.push_back({object, float(frame.width), float(frame.height)});
  }
  imageOfPath_.insert(path, handle);
  return handle;
}

float PdfDocument::ImageHeight(int image) {
  return image >= 0 && size_t(image) < images_.size() ? images_[size_t(image)].height : 0;
}

float PdfDocument::ImageWidth(int image) {
  return image >= 0 && size_t(image) < images_.size() ? images_[size_t(image)].width : 0;
}

void PdfDocument::PlaceImage(int image, float x, float y, float scale) {
  if (!inPage_ || image < 0 || size_t(image) >= images_.size()) return;
  const Image& img = images_[size_t(image)];
  if (std::find(pageImages_.begin(), pageImages_.end(), image) == pageImages_.end()) pageImages_.push_back(image);
  std::string& c = content_;
  c += "q ";
  // A PDF image fills a unit square, so the matrix stretches it: 200 x 300 pixels at scale 0.5
  // give "100 0 0 150 x y". q and Q keep this matrix from the later operators.
  AppendNumbers(c, {img.width * scale, 0, 0, img.height * scale, x, y});
  c += " cm /I";
  AppendInt(c, image);
  c += " Do Q\n";
}

// The page tree, the catalog, the information and the cross-reference table.
void PdfDocument::Finish() {
  if (inPage_) EndPage();
  finished_ = true;

  // Nodes level by level from the leaves up; the level of at most kPagesPerNode nodes hangs from the
  // root. Each node's number is known before any node is written, so every one names its parent.
  struct Node {
    int object;
    std::vector<int> kids;
    long long count;
  };
  std::vector<std::vector<Node>> levels;
  {
    std::vector<Node> leaves;
    for (size_t i = 0; i < leafObjects_.size(); ++i) {
      // 2500 pages give three leaves, of 1024, 1024 and 452 pages; std::min cuts the last one
      // short.
      const size_t from = i * kPagesPerNode, to = std::min(pageObjects_.size(), from + kPagesPerNode);
      leaves.push_back({leafObjects_[i], std::vector<int>(pageObjects_.begin() + long(from), pageObjects_.begin() + long(to)),
                        (long long)(to - from)});
    }
    levels.push_back(std::move(leaves));
  }
  // Runs only above 1024 leaves, that is over 1,048,576 pages. Without a page the loop is skipped
  // and the root gets empty /Kids and /Count 0.
  while (levels.back().size() > size_t(kPagesPerNode)) {
    const std::vector<Node>& below = levels.back();
    std::vector<Node> above;
    for (size_t i = 0; i < below.size(); i += kPagesPerNode) {
      Node n{NewObject(), {}, 0};
      for (size_t k = i; k < std::min(below.size(), i + kPagesPerNode); ++k) {
        n.kids.push_back(below[k].object);
        n.count += below[k].count;
      }
      above.push_back(std::move(n));
    }
    levels.push_back(std::move(above));
  }
  const auto writeNode = [&](int object, int parent, const std::vector<int>& kids, long long count) {
    BeginObject(object);
    QByteArray d("<< /Type /Pages");
    if (parent > 0) {
      d += " /Parent ";
      d += Ref(parent);
    }
    d += " /Kids [";
    for (size_t k = 0; k < kids.size(); ++k) {
      if (k > 0) d += ' ';
      d += Ref(kids[k]);
    }
    d += "] /Count ";
    AppendInt(d, count);
    d += " >>\nendobj\n";
    Write(d);
  };
  for (size_t l = 0; l < levels.size(); ++l) {
    for (size_t i = 0; i < levels[l].size(); ++i) {
      // Node i belongs to node i / 1024 one level up, the same grouping as when the levels were
      // built.
      const int parent = l + 1 < levels.size() ? levels[l + 1][i / kPagesPerNode].object : kPagesObject;
      writeNode(levels[l][i].object, parent, levels[l][i].kids, levels[l][i].count);
    }
  }
  std::vector<int> top;
  for (const Node& n : levels.back()) top.push_back(n.object);
  writeNode(kPagesObject, 0, top, (long long)pageObjects_.size());

  BeginObject(kCatalogObject);
  // "2 0 R" here and "1 0 R" and "3 0 R" in the trailer spell out the object constants, so they
  // have to change together; 41 is the length of the text.
  Write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n", 41);
  BeginObject(kInfoObject);
  QByteArray info("<< /Producer (Kinfolio) /CreationDate (D:");
  info += QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
  info += "Z)";
  if (!title_.isEmpty()) {
    info += " /Title ";
    info += TextString(title_);
  }
  info += " >>\nendobj\n";
  Write(info);

  // Taken before the table is written, as startxref has to point at its first byte.
  const std::uint64_t xref = offset_;
  QByteArray table("xref\n0 ");
  AppendInt(table, lastObject_ + 1);
  table += "\n0000000000 65535 f \n";
  objectOffsets_.resize(size_t(lastObject_) + 1, 0);
  char entry[32];
  for (int i = 1; i <= lastObject_; ++i) {
    // The format asks for exactly 20 bytes an entry: ten digits, blank, five digits, blank, n,
    // blank and line break.
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", (unsigned long long)objectOffsets_[size_t(i)]);
    table.append(entry, 20);
    if (table.size() >= kFlushBytes) {
      Write(table);
      table.clear();
    }
  }
  table += "trailer\n<< /Size ";
  AppendInt(table, lastObject_ + 1);
  table += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
  AppendInt(table, (long long)xref);
  table += "\n%%EOF\n";
  Write(table);
  // Flush empties the document's own buffer, file_->flush() the one of Qt; both must be done
  // before Save renames.
  Flush();
  if (file_ && !file_->flush()) Fail(file_->errorString());
}

// Finishes the document and moves it to path. After success file_ is gone, so a second call fails
// with "no PDF document".
bool PdfDocument::Save(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!file_) return fail(error_.isEmpty() ? QStringLiteral("no PDF document") : error_);
  if (!finished_) Finish();
  const QString pending = TakeError();
  if (!pending.isEmpty()) return fail(pending);

  const QByteArray from = QFile::encodeName(file_->fileName());
  const QByteArray to = QFile::encodeName(path);
  if (::rename(from.constData(), to.constData()) == 0) {
    // The renamed file is now the result, so file_ must not try to remove it when it is destroyed.
    file_->setAutoRemove(false);
    file_.reset();
    return true;
  }
  // EXDEV means that rename cannot cross file systems; other errors are final.
  if (errno != EXDEV) return fail(QString::fromLocal8Bit(strerror(errno)));

  // Another file system: a copy beside the target, renamed over it.
  const QFileInfo target(path);
  QTemporaryFile copy(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!copy.open()) return fail(copy.errorString());
  copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  if (!file_->seek(0)) return fail(file_->errorString());
  while (!file_->atEnd()) {
    const QByteArray chunk = file_->read(kFlushBytes);
    if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) return fail(copy.errorString());
  }
  if (!copy.flush()) return fail(copy.errorString());
  if (::rename(QFile::encodeName(copy.fileName()).constData(), to.constData()) != 0)
    return fail(QString::fromLocal8Bit(strerror(errno)));
  copy.setAutoRemove(false);
  file_.reset();
  return true;
}

}  // namespace kf::pdf
