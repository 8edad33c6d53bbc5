/*
 * Turns persons into small framed pictures with hints, without touching a widget. For each person
 * a file is chosen and decoded, then the picture is fitted to its slot. Workers share the list
 * through one counter, and results keep the order of the persons.
 */
#include "kinfolio/charts/PhotoTree.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/image/Picture.h"
#include "platform/system/Threads.h"

namespace kf {

namespace {

// Indexed by Sosa number; entry 0 is filler.
constexpr QPoint kSlots[kPhotoTreeSlots + 1] = {
    {0, 0},     {480, 4},   {208, 62},  {820, 68},  {124, 154}, {384, 166}, {656, 170}, {864, 160},
    {60, 358},  {192, 364}, {308, 348}, {412, 364}, {560, 354}, {680, 354}, {792, 360}, {920, 358},
    {20, 490},  {72, 510},  {124, 560}, {176, 560}, {260, 534}, {312, 522}, {380, 570}, {432, 570},
    {520, 516}, {572, 518}, {644, 530}, {696, 532}, {772, 520}, {824, 518}, {888, 470}, {940, 466}};

bool RegularFile(const QString& path) {
  if (path.isEmpty()) return false;
  std::error_code ec;
  // The error_code form reports a failed lookup through ec instead of throwing, and such a path
  // counts as no file.
  return std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), ec) && !ec;
}

}  // namespace

// Numbers out of range take the nearest slot: 0 gives slot 1 and 40 gives slot 31.
QPoint PhotoTreeSlotPosition(int sosa) { return kSlots[std::clamp(sosa, 1, kPhotoTreeSlots)]; }

PhotoTreeSlot FillPhotoTreeSlot(const QString& picturePath, const QString& defaultPath, const QString& given,
                                const QString& surname, const QString& birthDate, const QSize& decodeAtLeast) {
  // The default replaces a missing file only; a picture that exists but cannot be decoded leaves
  // the slot empty.
  const QString chosen = RegularFile(picturePath) ? picturePath : defaultPath;
  const QString kind = chosen.right(3);
  PhotoTreeSlot slot;
  // Checked again because the default may be missing too.
  if (!RegularFile(chosen) || (kind != QLatin1String("jpg") && kind != QLatin1String("bmp"))) return slot;
  QImage image;
  const bool ok = kind != QLatin1String("jpg") ? LoadPictureFile(chosen, image, nullptr, "BMP")
                  : decodeAtLeast.isValid()     ? LoadJpegFileReduced(chosen, decodeAtLeast, image)
                                                : LoadJpegFile(chosen, image);
  if (!ok) return slot;
  slot.picture = image;
  slot.hint = given + QStringLiteral("  ") + surname + QLatin1Char('\n') + birthDate;
  return slot;
}

QImage PhotoTreeSlotImage(const QImage& picture, int sosa) {
  if (picture.isNull()) return {};
  if (PhotoTreeSlotStretches(sosa)) return picture.scaled(45, 45, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // A 90 x 60 picture becomes 45 x 30 at the top, and the 15 rows below stay transparent.
  QImage out(45, 45, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.drawImage(QPoint(0, 0), picture.scaled(45, 45, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return out;
}

std::vector<PhotoTreeFrame> MakePhotoTreeFrames(const std::vector<PhotoTreePerson>& persons,
                                                const QString& defaultPath) {
  std::vector<PhotoTreeFrame> frames(persons.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // Taking the index and advancing the counter is one atomic step, so no two workers get the
    // same person. Each writes only its own element of a vector sized beforehand, hence no lock.
    for (size_t i; (i = next++) < persons.size();) {
      const PhotoTreePerson& p = persons[i];
      const PhotoTreeSlot slot =
          FillPhotoTreeSlot(p.picturePath, defaultPath, p.given, p.surname, p.birthDate, PhotoTreeDecodeSize());
      frames[i] = {PhotoTreeSlotImage(slot.picture, int(i) + 1), slot.hint};
    }
  };
  if (persons.empty()) return frames;
  // The frames are returned right after this call, so it must not come back before the workers
  // finish.
  ForkJoin(WorkerThreads(int(std::min<size_t>(persons.size(), INT_MAX))), [&](int) { work(); });
  return frames;
}

}  // namespace kf
