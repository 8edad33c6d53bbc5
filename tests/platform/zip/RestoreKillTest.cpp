// A restore killed at any moment: every file holds its old bytes or every file its restored ones,
// and the work files the killed restore left go at the next restore into the folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "platform/zip/ZipArchive.h"
#include "support/TestSupport.h"

namespace kf::zip {
namespace {

const QStringList kNames = {QStringLiteral("Smith_P.db"), QStringLiteral("Smith_E.db"), QStringLiteral("Smith_F.db"),
                            QStringLiteral("Smith_P.mb"), QStringLiteral("Smith.kfo")};

// Bytes that do not compress, so that the restore takes a moment over each file.
QByteArray Noise(quint32 seed, int size) {
  QRandomGenerator random(seed);
  QByteArray b(size, Qt::Uninitialized);
  random.fillRange(reinterpret_cast<quint32*>(b.data()), size / 4);
  return b;
}

QStringList ExtractWorkFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral(".kf-extract-*")}, QDir::Files | QDir::Hidden);
}

TEST(RestoreKilled, LeavesTheOldFilesOrTheRestoredOnes) {
  kf::test::TempHome home;
  std::vector<QByteArray> before, restored;
  const QString source = home.sub(QStringLiteral("source"));
  QStringList sourceFiles;
  for (int i = 0; i < kNames.size(); ++i) {
    before.push_back(Noise(100 + i, 1 << 19));
    restored.push_back(Noise(200 + i, 1 << 19));
    ASSERT_TRUE(home.writeFile(QStringLiteral("source/") + kNames[i], restored.back()));
    sourceFiles << source + kNames[i];
  }
  const QString backup = home.path() + QStringLiteral("Smith.zip");
  ASSERT_TRUE(AddFiles(backup, sourceFiles, AddMode::Replace).ok());
  const auto contents = [&](const QString& folder) {
    std::vector<QByteArray> out;
    for (const QString& n : kNames) {
      QFile f(folder + n);
      out.push_back(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>"));
    }
    return out;
  };
  const auto prepare = [&](const QString& sub) {
    const QString folder = home.sub(sub);
    for (int i = 0; i < kNames.size(); ++i) EXPECT_TRUE(home.writeFile(sub + u'/' + kNames[i], before[size_t(i)]));
    return folder;
  };
  const auto args = [&](const QString& folder) { return QStringList{QStringLiteral("restore"), backup, folder} + kNames; };

  const QString first = prepare(QStringLiteral("whole"));
  const kf::test::ChildRun full = kf::test::RunChild(KF_KILL_CHILD, args(first));
  ASSERT_EQ(full.exitCode, 0) << full.errorOutput.toStdString();
  ASSERT_EQ(contents(first), restored);
  const qint64 steps = kf::test::StepsOf(full);
  ASSERT_GT(steps, 2 * kNames.size());  // the entries' writes, the journal and the renames

  // Killed at every step of its work: while the entries are extracted beside the old files (the old
  // files whole, the work files left for the next restore to remove), or while they are placed (the
  // placing finished whole by the next start).
  int extracting = 0, placing = 0;
  for (qint64 step = 0; step < steps; ++step) {
    SCOPED_TRACE(testing::Message() << "killed at step " << step << " of " << steps);
    const QString folder = prepare(QStringLiteral("k%1").arg(step));
    const kf::test::ChildRun run = kf::test::RunChildToStep(KF_KILL_CHILD, args(folder), step);
    ASSERT_TRUE(run.crashed) << run.exitCode << " " << run.errorOutput.toStdString();
    const bool placingStarted =
        !QDir(folder).entryList({QStringLiteral(".kf-restore-*")}, QDir::Files | QDir::Hidden).isEmpty();
    if (placingStarted) {
      ++placing;
    } else {
      ++extracting;
      EXPECT_FALSE(ExtractWorkFiles(folder).isEmpty());
      EXPECT_EQ(contents(folder), before);
    }
    // What the next start finds once it finished the killed placing.
    FinishInterruptedRestores(folder);
    const std::vector<QByteArray> now = contents(folder);
    ASSERT_TRUE(now == (placingStarted ? restored : before)) << "old and restored files mixed";
    // The next restore into the folder removes the killed one's work files, and restores.
    const ExtractResult again = ExtractAll(backup, folder, kNames);
    ASSERT_TRUE(again.ok()) << again.error.toStdString();
    EXPECT_EQ(contents(folder), restored);
    EXPECT_TRUE(ExtractWorkFiles(folder).isEmpty()) << ExtractWorkFiles(folder).join(u' ').toStdString();
  }
  // Each entry's writes, and the journal, come before the placing; each of its ten renames after.
  EXPECT_GE(extracting, kNames.size() + 1);
  EXPECT_EQ(placing, 2 * kNames.size());
}

// A restore that ends at each rename of its placing (five files over five old ones: ten renames)
// leaves a placing that is finished whole, the old files and the journal gone.
TEST(RestoreKilled, WhilePlacingIsFinishedWhole) {
  kf::test::TempHome home;
  const QString source = home.sub(QStringLiteral("source"));
  QStringList sourceFiles;
  for (const QString& n : kNames) {
    ASSERT_TRUE(home.writeFile(QStringLiteral("source/") + n, "new " + n.toUtf8()));
    sourceFiles << source + n;
  }
  const QString backup = home.path() + QStringLiteral("Smith.zip");
  ASSERT_TRUE(AddFiles(backup, sourceFiles, AddMode::Replace).ok());
  for (int at = 0; at < 10; ++at) {
    SCOPED_TRACE(at);
    const QString sub = QStringLiteral("at%1").arg(at);
    const QString folder = home.sub(sub);
    for (const QString& n : kNames) ASSERT_TRUE(home.writeFile(sub + u'/' + n, "old " + n.toUtf8()));
    const kf::test::ChildRun run = kf::test::RunChild(
        KF_KILL_CHILD, QStringList{QStringLiteral("restore-ending-at"), QString::number(at), backup, folder} + kNames);
    ASSERT_EQ(run.exitCode, 3) << run.errorOutput.toStdString();
    EXPECT_FALSE(QDir(folder).entryList({QStringLiteral(".kf-restore-*")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(FinishInterruptedRestores(folder), 1);
    for (const QString& n : kNames) EXPECT_EQ(home.readFile(sub + u'/' + n), "new " + n.toUtf8()) << n.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), kNames.size());
  }
}

}  // namespace
}  // namespace kf::zip
