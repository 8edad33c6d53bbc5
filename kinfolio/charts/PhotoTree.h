// The photo tree without widgets: where its 31 pictures stand and what each shows.
#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

namespace kf {

inline constexpr int kPhotoTreeSlots = 31;

// Top-left corner of the 45 x 45 slot of Sosa 1 to 31.
QPoint PhotoTreeSlotPosition(int sosa);
// Slots 2 and 3 stretch their picture; the others keep its proportions.
inline bool PhotoTreeSlotStretches(int sosa) { return sosa == 2 || sosa == 3; }

struct PhotoTreeSlot {
  QImage picture;  // null: the slot shows nothing
  QString hint;
};

// The slot rule: the person's picture file when it is an existing regular file, else the default
// picture; a file ending exactly in "jpg" is read as JPEG, one ending in "bmp" as a bitmap. A picture
// that cannot be read, or any other ending, clears the slot (no picture, no hint). Otherwise the hint
// is Given, two blanks, Surname, a line feed and Birth_date.
// A valid `decodeAtLeast` lets a JPEG picture be decoded reduced, down to that size.
PhotoTreeSlot FillPhotoTreeSlot(const QString& picturePath, const QString& defaultPath, const QString& given,
                                const QString& surname, const QString& birthDate, const QSize& decodeAtLeast = {});

// The picture as slot `sosa` shows it in its 45 x 45 frame (stretched, or fitted from the top-left
// corner over a transparent rest).
QImage PhotoTreeSlotImage(const QImage& picture, int sosa);

// The size a JPEG picture is decoded at least for a slot: twice the frame, so that the fitting
// still averages many pixels into each of the frame's.
inline QSize PhotoTreeDecodeSize() { return QSize(90, 90); }

struct PhotoTreePerson {
  QString picturePath, given, surname, birthDate;
};
struct PhotoTreeFrame {
  QImage image;  // as the slot shows it (PhotoTreeSlotImage); null: nothing
  QString hint;
};
// The frames of slots 1 to persons.size() (persons[0] is Sosa 1): FillPhotoTreeSlot, each picture
// decoded reduced, then PhotoTreeSlotImage; the pictures are read side by side on threads.
std::vector<PhotoTreeFrame> MakePhotoTreeFrames(const std::vector<PhotoTreePerson>& persons,
                                                const QString& defaultPath);

}  // namespace kf
