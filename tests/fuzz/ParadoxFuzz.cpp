// The Paradox reader on arbitrary .db, .mb and .px bytes: opening and reading every row must end
// in rows or a DbError, never in a crash or a read outside the files. A change is then tried on
// what opened, so that the writer meets damaged memo and block structures too.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/TableFile.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// The table's three files live in a folder in memory (tmpfs), made once: writing them and the
// writer's journal and flushes then cost no disk work per input.
QString MemoryFolder() {
  for (const char* candidate : {"/dev/shm", "/run/shm"})
    if (QDir(QLatin1String(candidate)).isReadable()) return QLatin1String(candidate) + QStringLiteral("/kf-fuzz-XXXXXX");
  return QDir::tempPath() + QStringLiteral("/kf-fuzz-XXXXXX");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir(MemoryFolder());
  const QVector<QByteArray> files = kf::fuzz::SplitInput(data, size, 3);
  const QString base = dir.path() + QStringLiteral("/T");
  const char* suffixes[] = {".db", ".mb", ".px"};
  for (int i = 0; i < 3; ++i) {
    QFile f(base + QLatin1String(suffixes[i]));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(files[i]);
  }
  try {
    auto table = kf::db::OpenParadoxTable(base);
    const QVector<kf::db::Row> rows = table->readAll();
    if (!rows.isEmpty()) {
      kf::db::Row row = rows.first();
      table->updateRow(0, row);
      table->deleteRow(table->rowCount() - 1);
    }
  } catch (const kf::db::DbError&) {
  }
  return 0;
}
