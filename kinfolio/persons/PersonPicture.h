// The current person's picture on the pedigree page: which files are shown and how they are read.
#pragma once
#include <QImage>
#include <QString>

namespace kf {

// The last three characters of path, in their stored case, when path names an existing file (a
// folder does not count); otherwise empty.
QString PictureExtensionOf(const QString& path);

struct PersonPicture {
  QString extension;  // PictureExtensionOf the path
  QImage image;       // the decoded picture; null when none is shown
  QString error;      // why a "jpg" or "bmp" file could not be shown (the page beeps)
  bool failed() const { return !error.isEmpty(); }
};

// Reads the picture of a person: a file ending exactly in "jpg" as JPEG, one ending exactly in
// "bmp" as a Windows bitmap. Any other ending ("JPG", ".jpeg", none) shows no picture and is no
// error. The path is only ever decoded, never opened with another program.
PersonPicture LoadPersonPicture(const QString& path);

// Hint of the small picture: path, title and "[Double-click = Large]" on three lines.
QString PersonPictureHint(const QString& path, const QString& title);

}  // namespace kf
