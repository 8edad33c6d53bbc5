// Helpers of the GEDCOM tests: sample files, row look-ups and GEDCOM snippets.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "kinfolio/gedcom/format/GedcomReader.h"
#include "kinfolio/gedcom/format/GedcomWriter.h"

namespace kf::gedcom::test {

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file from lines joined by LF (Latin-1/UTF-8 text as given), with a header and a trailer around.
inline QByteArray Ged(const QStringList& body, const QByteArray& charset = "UTF-8", bool trailer = true) {
  QByteArray b = "0 HEAD\n1 CHAR " + charset + "\n";
  for (const QString& l : body) b += l.toUtf8() + '\n';
  if (trailer) b += "0 TRLR\n";
  return b;
}

// The row of a keyed table with this id, or null.
inline const db::Row* FindRow(const QVector<db::Row>& rows, qint64 id) {
  for (const db::Row& r : rows)
    if (RowNumber(r, 0) == id) return &r;
  return nullptr;
}

inline ExportOptions TestExportOptions() {
  ExportOptions o;
  o.databaseBaseName = QStringLiteral("Test");
  o.today = QDate(2006, 3, 5);
  return o;
}

// The lines of an exported file (CR LF removed).
inline QStringList ExportLines(const GedcomTables& t) {
  const QByteArray bytes = WriteGedcom(t, TestExportOptions()).bytes;
  QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace kf::gedcom::test
