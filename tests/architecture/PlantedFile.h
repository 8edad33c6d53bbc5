// Writes a planted source file under a temporary tree, and checks what a rule reports of planted cases.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <span>

namespace kf::test {

inline void Write(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A planted source file and the "file:line" places a rule must report for it (none: it is allowed).
struct PlantedCase {
  const char* file;
  const char* code;
  QStringList found;
};

// Plants each case alone under a temporary tree and checks the places that `rule` reports there; each
// finding must quote its line, which holds `quoted`.
inline void ExpectPlantedPlaces(std::span<const PlantedCase> cases, const std::function<QStringList(const QString&)>& rule,
                                const QString& quoted) {
  QTemporaryDir dir;
  for (const PlantedCase& c : cases) {
    Write(dir.path() + "/" + c.file, c.code);
    const QStringList found = rule(dir.path());
    QStringList places;
    for (const QString& f : found) {
      places << f.section(QLatin1Char(':'), 0, 1);
      EXPECT_TRUE(f.contains(quoted)) << f.toStdString();
    }
    EXPECT_EQ(places, c.found) << c.code;
    QFile::remove(dir.path() + "/" + c.file);
  }
}

}  // namespace kf::test
