// The statement shapes of the programs with their known results on the fixture database.
#pragma once
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <vector>

#include "platform/db/Query.h"

namespace kf::db::test {

struct SqlCase {
  const char* name;
  QStringList sql;
  QList<QPair<QString, QVariant>> params;
  QString expected;  // first column of each row, joined with ","
};

std::vector<SqlCase> CatalogueCases();
// Runs a select and returns the first column of its rows, joined with ",".
QString Select(Session& s, const QStringList& sql, const QList<QPair<QString, QVariant>>& params = {});
QString FirstColumn(Query& q);

}  // namespace kf::db::test
