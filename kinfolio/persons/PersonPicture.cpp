/*
 * Picks a decoder from the last three characters of a path and returns ending, image and error
 * together.
 */
#include "kinfolio/persons/PersonPicture.h"

#include "platform/image/Picture.h"
#include "platform/system/FileOps.h"

namespace kf {

QString PictureExtensionOf(const QString& path) {
  // A missing file gets an empty ending, so LoadPersonPicture tries no decoder and returns a null
  // image with failed() false.
  if (path.isEmpty() || !FileExists(path)) return {};
  return path.right(3);
}

PersonPicture LoadPersonPicture(const QString& path) {
  PersonPicture picture;
  picture.extension = PictureExtensionOf(path);
  if (picture.extension == QLatin1String("jpg"))
    LoadJpegFile(path, picture.image, &picture.error);
  else if (picture.extension == QLatin1String("bmp"))
    LoadPictureFile(path, picture.image, &picture.error, "BMP");
  return picture;
}

QString PersonPictureHint(const QString& path, const QString& title) {
  return path + QLatin1Char('\n') + title + QLatin1Char('\n') + QStringLiteral("[Double-click = Large]");
}

}  // namespace kf
