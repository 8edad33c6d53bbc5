// The Paradox reader over a table's bytes in memory (FuzzInput.h joins its .db, .mb and .px): the same
// checks of the header, the block chain, the index and the memos as a table opened from its files,
// and every row read twice (as rows and as scanned values), with no file written or read: each input
// costs only its reading.
#include "platform/db/TableFile.h"
#include "platform/system/Threads.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader's helpers run on this thread: starting threads would cost more than the reading.
  static const kf::ScopedThreadStartLimit oneThread(0);
  const QVector<QByteArray> files = kf::fuzz::SplitInput(data, size, 3);
  try {
    auto table = kf::db::ReadParadoxTableBytes(QStringLiteral("/fuzz/T"), files[0], files[1], files[2]);
    const QVector<kf::db::Row> rows = table->readAll();
    int scanned = 0;
    table->scanAll([&](const kf::db::FieldValue*) { ++scanned; });
    if (scanned != rows.size()) __builtin_trap();
  } catch (const kf::db::DbError&) {
  }
  return 0;
}
