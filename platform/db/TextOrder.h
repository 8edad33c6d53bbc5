// Text order of the database layer: case and accents are ignored first ("Émile" sorts with the E's,
// "dupont" next to "Dupont"), then the UTF-8 bytes break ties, so the order is total and two texts
// compare equal only when they are the same text.
#pragma once
#include <QString>

#include <string>

struct sqlite3;

namespace kf::db {

// Compares two UTF-8 texts in that order: <0, 0 or >0.
int CompareText(const char* a, int aLen, const char* b, int bLen);
int CompareText(const QString& a, const QString& b);

// Appends to `out` the sort key of a UTF-8 text: two texts compare with memcmp of their keys (the
// shorter key first when one is a prefix of the other) as CompareText compares them.
void AppendSortKey(const char* text, int len, std::string& out);
// memcmp, then the shorter first: how two sort keys compare.
int CompareSortKeys(const char* a, size_t aLen, const char* b, size_t bLen);

// Registers the order as the SQLite collation "KF".
void RegisterTextOrder(sqlite3* db);

}  // namespace kf::db
