/*
 * Turns picture files and bytes into QImage and back, with libjpeg for JPEG and QImageReader for
 * the rest. The load functions read the whole file first, then decode from memory; RunDecode and
 * RunEncode do the libjpeg work on a job structure that their callers own. A libjpeg error after
 * the setjmp point comes back there by longjmp, where the libjpeg object is destroyed and false
 * returned, and the caller builds the message from the job. The output image or byte array is
 * emptied at the start and filled only on success.
 */
#include "platform/image/Picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/system/FileOps.h"

namespace kf {

namespace {

// libjpeg's default error handler calls exit(). This one records the message and jumps back to the
// setjmp point of the call in progress. A premature end of the data, which libjpeg only warns about
// (it pads the picture with grey), counts as an error too.
struct JpegErrorManager {
  // Must stay the first member: libjpeg hands back a pointer to pub, and JpegErrorExit casts it to
  // the whole structure.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Formats the message into the manager before jumping, as the caller reads it there afterwards.
// libjpeg requires that error_exit does not return to it.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// libjpeg passes -1 for a warning and 0 or more for a trace message.
void JpegEmitMessage(j_common_ptr cinfo, int msgLevel) {
  if (msgLevel < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(cinfo);
  // Other warnings (extraneous bytes and the like) leave a usable picture; trace messages are dropped.
}

// jpeg_std_error fills in the whole table, so the two replacements must come after it.
void InstallErrorManager(JpegErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.emit_message = JpegEmitMessage;
  err.message[0] = '\0';
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Everything the decoder touches after setjmp lives here, outside the function's own locals, so
// that a longjmp leaves nothing indeterminate and skips no destructor.
struct DecodeJob {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  const QByteArray* bytes = nullptr;
  QImage* image = nullptr;
  unsigned char* cmykRow = nullptr;
  const char* refusal = nullptr;  // our own reason for stopping (not a libjpeg message)
  QSize atLeast;                  // valid: decoded reduced, down to this size
};

// Called on each way out of RunDecode once the decompressor exists. The row may still be null,
// which free accepts.
void FinishDecode(DecodeJob& job) {
  std::free(job.cmykRow);
  job.cmykRow = nullptr;
  jpeg_destroy_decompress(&job.cinfo);
}

// Adobe CMYK JPEGs store inverted ink values, so the channel times black gives the colour.
void CmykRowToRgb(const unsigned char* cmyk, QRgb* out, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    const int k = cmyk[3];
    // With 200 in the first channel and black at 128, red is 200 * 128 / 255 = 100; black at 0
    // gives 0 in all three.
    out[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
  }
}

bool RunDecode(DecodeJob& job) {
  jpeg_decompress_struct* cinfo = &job.cinfo;
  cinfo->err = &job.err.pub;
  InstallErrorManager(job.err);
  jpeg_create_decompress(cinfo);
  // setjmp gives 0 on the direct call and 1 when JpegErrorExit jumps back. The state needed here
  // is in job, so it is still defined after the jump.
  if (setjmp(job.err.jump)) {
    FinishDecode(job);
    return false;
  }
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(job.bytes->constData()),
               static_cast<unsigned long>(job.bytes->size()));
  jpeg_read_header(cinfo, TRUE);

  QImage::Format format = QImage::Format_RGB888;
  // YCCK goes to CMYK because libjpeg has no direct conversion to RGB for it; CmykRowToRgb
  // finishes the work and writes QRgb pixels, hence Format_RGB32.
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo->out_color_space = JCS_GRAYSCALE;
      format = QImage::Format_Grayscale8;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      format = QImage::Format_RGB32;
      break;
    default:
      cinfo->out_color_space = JCS_RGB;
      break;
  }
  // The strongest reduction is tried first. A 4000 x 3000 picture with atLeast 400 x 300 passes at
  // 8, since 3200 <= 4000 and 2400 <= 3000, and comes out as 500 x 375. An invalid atLeast, as
  // DecodeJpeg passes, keeps the full size.
  if (job.atLeast.isValid())
    for (const unsigned denom : {8u, 4u, 2u})
      if (qint64(cinfo->image_width) >= qint64(job.atLeast.width()) * denom &&
          qint64(cinfo->image_height) >= qint64(job.atLeast.height()) * denom) {
        cinfo->scale_num = 1;
        cinfo->scale_denom = denom;
        break;
      }
  // Needs the scale and colour space set above; the output size it works out gives the dimensions
  // of the image.
  jpeg_calc_output_dimensions(cinfo);
  const JDIMENSION width = cinfo->output_width, height = cinfo->output_height;
  // The limit is checked on the size in the header, not on the reduced one: 20000 x 6000 is
  // refused even when 1/8 of it was to be decoded.
  if (width == 0 || height == 0) {
    job.refusal = "the picture has no pixel";
  } else if (qint64(cinfo->image_width) * qint64(cinfo->image_height) > kMaxPicturePixels) {
    job.refusal = "the picture is too large";
  } else {
    *job.image = QImage(int(width), int(height), format);
    if (job.image->isNull()) job.refusal = "not enough memory for the picture";
  }
  if (job.refusal) {
    FinishDecode(job);
    return false;
  }

  jpeg_start_decompress(cinfo);
  if (cinfo->out_color_space == JCS_CMYK) {
    // malloc instead of a container, because a longjmp out of a later call would run no
    // destructor; FinishDecode frees it.
    job.cmykRow = static_cast<unsigned char*>(std::malloc(size_t(width) * 4));
    if (!job.cmykRow) {
      job.refusal = "not enough memory for the picture";
      FinishDecode(job);
      return false;
    }
  }
  while (cinfo->output_scanline < height) {
    const int y = int(cinfo->output_scanline);
    if (job.cmykRow) {
      JSAMPROW row = job.cmykRow;
      jpeg_read_scanlines(cinfo, &row, 1);
      CmykRowToRgb(job.cmykRow, reinterpret_cast<QRgb*>(job.image->scanLine(y)), width);
    } else {
      JSAMPROW row = job.image->scanLine(y);
      jpeg_read_scanlines(cinfo, &row, 1);
    }
  }
  jpeg_finish_decompress(cinfo);
  FinishDecode(job);
  return true;
}

// Destination that grows one malloc'd buffer; the job owns it whatever way the encoding ends.
struct GrowingDestination {
  // First member for the same reason as in JpegErrorManager: the callbacks cast cinfo->dest back
  // to the whole structure.
  jpeg_destination_mgr pub;
  unsigned char* buffer = nullptr;
  size_t capacity = 0;
  size_t size = 0;  // bytes written, set when the encoding ends
};

constexpr size_t kEncodeChunk = 64 * 1024;

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  dest->capacity = kEncodeChunk;
  dest->buffer = static_cast<unsigned char*>(std::malloc(dest->capacity));
  if (!dest->buffer) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = dest->capacity;
}

// Doubles the buffer and lets libjpeg continue behind the old content: from 65536 bytes to 131072,
// with 65536 free. If realloc fails, dest->buffer still holds the old block, which EncodeJpeg
// frees.
boolean GrowDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  const size_t used = dest->capacity;  // the whole buffer is full when libjpeg calls this
  auto* grown = static_cast<unsigned char*>(std::realloc(dest->buffer, used * 2));
  if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  dest->buffer = grown;
  dest->capacity = used * 2;
  dest->pub.next_output_byte = grown + used;
  dest->pub.free_in_buffer = dest->capacity - used;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  // With 131072 bytes of capacity and 31072 free, 100000 were written.
  dest->size = dest->capacity - dest->pub.free_in_buffer;
}

struct EncodeJob {
  jpeg_compress_struct cinfo;
  JpegErrorManager err;
  GrowingDestination dest;
  const QImage* rgb = nullptr;  // Format_RGB888
  int quality = 75;
};

bool RunEncode(EncodeJob& job) {
  jpeg_compress_struct* cinfo = &job.cinfo;
  cinfo->err = &job.err.pub;
  InstallErrorManager(job.err);
  jpeg_create_compress(cinfo);
  if (setjmp(job.err.jump)) {
    jpeg_destroy_compress(cinfo);
    return false;
  }
  job.dest.pub.init_destination = InitDestination;
  job.dest.pub.empty_output_buffer = GrowDestination;
  job.dest.pub.term_destination = TermDestination;
  cinfo->dest = &job.dest.pub;
  cinfo->image_width = JDIMENSION(job.rgb->width());
  cinfo->image_height = JDIMENSION(job.rgb->height());
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set first, and they would overwrite a quality
  // set earlier. TRUE keeps the quantisation values within the baseline range.
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, job.quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    // libjpeg takes non-const rows but only reads them.
    JSAMPROW row = const_cast<uchar*>(job.rgb->constScanLine(int(cinfo->next_scanline)));
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  jpeg_destroy_compress(cinfo);
  return true;
}

bool LooksLikeJpeg(const QByteArray& bytes) {
  return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 &&
         uchar(bytes[2]) == 0xFF;
}

bool ReadPictureBytes(const QString& path, QByteArray& bytes, QString* error) {
  if (!FileExists(path)) {
    SetError(error, QStringLiteral("The picture file \"%1\" does not exist.").arg(path));
    return false;
  }
  if (!ReadWholeFile(path, bytes)) {
    SetError(error, QStringLiteral("The picture file \"%1\" cannot be read.").arg(path));
    return false;
  }
  return true;
}

bool DecodeJpegAtLeast(const QByteArray& bytes, const QSize& atLeast, QImage& out, QString* error) {
  out = QImage();
  if (bytes.isEmpty()) {
    SetError(error, QStringLiteral("Not a JPEG picture: the data is empty."));
    return false;
  }
  auto job = std::make_unique<DecodeJob>();
  job->bytes = &bytes;
  job->atLeast = atLeast;
  QImage image;
  job->image = &image;
  if (!RunDecode(*job)) {
    SetError(error, QStringLiteral("Not a readable JPEG picture: %1.")
                        .arg(QString::fromLatin1(job->refusal ? job->refusal : job->err.message)));
    return false;
  }
  out = std::move(image);
  return true;
}

}  // namespace

bool DecodeJpeg(const QByteArray& bytes, QImage& out, QString* error) {
  return DecodeJpegAtLeast(bytes, QSize(), out, error);
}

bool LoadJpegFile(const QString& path, QImage& out, QString* error) {
  out = QImage();
  QByteArray bytes;
  if (!ReadPictureBytes(path, bytes, error)) return false;
  return DecodeJpeg(bytes, out, error);
}

bool LoadJpegFileReduced(const QString& path, const QSize& atLeast, QImage& out, QString* error) {
  out = QImage();
  QByteArray bytes;
  if (!ReadPictureBytes(path, bytes, error)) return false;
  // DecodeJpegAtLeast reads an invalid size as full size, so 1 x 1 takes its place here and lets a
  // picture of at least 8 x 8 be decoded at 1/8.
  return DecodeJpegAtLeast(bytes, atLeast.isValid() ? atLeast : QSize(1, 1), out, error);
}

bool LoadPictureFile(const QString& path, QImage& out, QString* error, const QByteArray& format) {
  out = QImage();
  QByteArray bytes;
  if (!ReadPictureBytes(path, bytes, error)) return false;
  const QByteArray fmt = format.toUpper();
  if (fmt == "JPEG" || fmt == "JPG" || (fmt.isEmpty() && LooksLikeJpeg(bytes)))
    return DecodeJpeg(bytes, out, error);

  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, fmt);
  // The size is asked for before read() allocates the pixels; when the reader cannot tell it, the
  // check is passed over.
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels) {
    SetError(error, QStringLiteral("The picture \"%1\" is too large.").arg(path));
    return false;
  }
  QImage image;
  if (!reader.read(&image) || image.isNull() || image.width() < 1 || image.height() < 1) {
    SetError(error, QStringLiteral("The file \"%1\" is not a readable picture: %2.")
                        .arg(path, reader.errorString()));
    return false;
  }
  out = std::move(image);
  return true;
}

bool EncodeJpeg(const QImage& image, int quality, QByteArray& out, QString* error) {
  out.clear();
  if (image.isNull() || image.width() < 1 || image.height() < 1) {
    SetError(error, QStringLiteral("There is no picture to encode."));
    return false;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) {
    SetError(error, QStringLiteral("Not enough memory to encode the picture."));
    return false;
  }
  auto job = std::make_unique<EncodeJob>();
  job->rgb = &rgb;
  job->quality = std::clamp(quality, 1, 100);
  const bool ok = RunEncode(*job);
  // The bytes are copied before the free, which is needed on failure too, as a partly filled
  // buffer may remain.
  if (ok) out = QByteArray(reinterpret_cast<const char*>(job->dest.buffer), qsizetype(job->dest.size));
  std::free(job->dest.buffer);
  if (!ok) {
    SetError(error, QStringLiteral("The picture cannot be encoded as JPEG: %1.")
                        .arg(QString::fromLatin1(job->err.message)));
    return false;
  }
  return true;
}

// Encoding ends in memory before the file is touched, so a failed encoding leaves the old file as
// it was.
bool SaveJpegFile(const QImage& image, const QString& path, int quality, QString* error) {
  QByteArray bytes;
  if (!EncodeJpeg(image, quality, bytes, error)) return false;
  QString why;
  if (!WriteFileAtomic(path, bytes, &why)) {
    SetError(error, QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, why));
    return false;
  }
  return true;
}

}  // namespace kf
