#include "platform/db/TableFile.h"

namespace kf::db {

int TableSchema::indexOf(const QString& name) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace kf::db
