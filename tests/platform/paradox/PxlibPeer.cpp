/*
 * Loads a Paradox table through pxlib into plain Qt containers: the field list first, then the key
 * count, an optional primary index, and last the records, cut into one raw slice per field.
 * PxAlpha and PxNumber decode such slices afterwards. Fields and rows are appended, so a caller
 * passes a fresh table and does not rely on its contents after a false return.
 */
#include "PxlibPeer.h"

#include <QFile>

extern "C" {
#include <paradox.h>
}

#include "platform/system/Cp1252.h"

namespace kf::test {
namespace {

void Quiet(pxdoc_t*, int, const char*, void*) {}

}  // namespace

bool ReadWithPxlib(const QString& dbPath, PxTable& out, const QString& pxPath) {
  pxdoc_t* doc = PX_new2(Quiet, nullptr, nullptr, nullptr);
  if (!doc) return false;
  if (PX_open_file(doc, QFile::encodeName(dbPath).constData()) < 0) {
    PX_delete(doc);
    return false;
  }
  const int n = PX_get_num_fields(doc);
  pxfield_t* fields = PX_get_fields(doc);
  int recordSize = 0;
  for (int i = 0; i < n; ++i) {
    out.fields.append({QString::fromLatin1(fields[i].px_fname), int(fields[i].px_ftype), fields[i].px_flen});
    recordSize += fields[i].px_flen;
  }
  float keys = 0;
  PX_get_value(doc, "primarykeyfields", &keys);
  out.primaryKeyFields = int(keys);
  pxdoc_t* index = nullptr;
  if (!pxPath.isEmpty()) {
    index = PX_new2(Quiet, nullptr, nullptr, nullptr);
    out.indexAccepted = index && PX_open_file(index, QFile::encodeName(pxPath).constData()) == 0 &&
                        PX_read_primary_index(index) == 0 && PX_add_primary_index(doc, index) == 0;
  }
  QByteArray rec(recordSize, '\0');
  const int rows = PX_get_num_records(doc);
  for (int r = 0; r < rows; ++r) {
    // A record that cannot be read ends the loop; the rows then number fewer than pxlib's record
    // count, which turns the result to false.
    if (!PX_get_record(doc, r, rec.data())) break;
    QVector<QByteArray> row;
    int off = 0;
    for (int i = 0; i < n; ++i) {
      row.append(rec.mid(off, fields[i].px_flen));
      off += fields[i].px_flen;
    }
    out.rows.append(row);
  }
  PX_close(doc);
  PX_delete(doc);
  if (index) {
    PX_close(index);
    PX_delete(index);
  }
  return out.rows.size() == rows;
}

QString PxAlpha(const QByteArray& raw) {
  // A value that fills its whole field has no zero byte and is taken at full length.
  const int end = raw.indexOf('\0');
  return DecodeCp1252(end < 0 ? raw : raw.left(end));
}

// An empty slice counts as null too, since 0 zero bytes equal a size of 0.
bool PxNumber(const QByteArray& raw, double& value) {
  // pxlib's own decoder reads a null number as 0; the raw bytes tell null apart.
  if (raw.count('\0') == raw.size()) return false;
  pxdoc_t* doc = PX_new2(Quiet, nullptr, nullptr, nullptr);
  const bool ok = PX_get_data_double(doc, const_cast<char*>(raw.constData()), int(raw.size()), &value) > 0;
  PX_delete(doc);
  return ok;
}

}  // namespace kf::test
