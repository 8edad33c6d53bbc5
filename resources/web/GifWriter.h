// A GIF89a writer for small pictures of at most 256 colours: the palette is taken from the picture's
// own colours (a picture with more is refused), the pixels go out as LZW codes of a fixed width.
#pragma once
#include <QByteArray>
#include <QImage>

namespace kf::tools {

// The GIF bytes of the picture, or empty when it has more than 256 colours. A fully transparent
// pixel becomes the transparent colour when the picture has an alpha channel.
QByteArray EncodeGif(const QImage& image);

}  // namespace kf::tools
