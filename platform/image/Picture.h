// Person pictures and chart image files: JPEG through libjpeg, other formats through QImage.
// Every function reports failure (missing file, not a picture, empty or damaged image) instead of
// crashing or stopping the program.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace kf {

// Largest picture decoded, in pixels; larger headers are refused before anything is allocated.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;

// Decodes JPEG bytes with libjpeg. A truncated stream, a damaged header, a zero-pixel or oversize
// image all give false with a readable message in *error.
bool DecodeJpeg(const QByteArray& bytes, QImage& out, QString* error = nullptr);
bool LoadJpegFile(const QString& path, QImage& out, QString* error = nullptr);
// The same, decoded at 1/2, 1/4 or 1/8 of its size (libjpeg's own scaling, several times faster)
// while both sides stay at least those of `atLeast`: for a picture shown much smaller than it is.
bool LoadJpegFileReduced(const QString& path, const QSize& atLeast, QImage& out, QString* error = nullptr);

// Loads a picture file. format names the decoder ("BMP", "PNG", "JPEG"...; JPEG always goes through
// libjpeg); empty means: recognised from the content. A file that cannot be read or decoded, or an
// image with no pixel, gives false.
bool LoadPictureFile(const QString& path, QImage& out, QString* error = nullptr,
                     const QByteArray& format = {});

// Encodes a picture as baseline JPEG with the given quality (1 to 100; values outside are clamped).
bool EncodeJpeg(const QImage& image, int quality, QByteArray& out, QString* error = nullptr);
// Encodes and writes a JPEG file atomically: the file holds its old content or the new one.
bool SaveJpegFile(const QImage& image, const QString& path, int quality, QString* error = nullptr);

}  // namespace kf
