// Text order of the database layer: case and accents are ignored first ("Émile" sorts with the E's,
// "dupont" next to "Dupont"), then the UTF-8 bytes break ties, so the order is total and two texts
// compare equal only when they are the same text.
#pragma once
#include <QString>

struct sqlite3;

namespace kf::db {

// Compares two UTF-8 texts in that order: <0, 0 or >0.
int CompareText(const char* a, int aLen, const char* b, int bLen);
int CompareText(const QString& a, const QString& b);

// Registers the order as the SQLite collation "KF".
void RegisterTextOrder(sqlite3* db);

}  // namespace kf::db
