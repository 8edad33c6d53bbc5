// Reads a .db (without its .mb) with pxlib, the independent reader of the format.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

namespace kf::test {

struct PxField {
  QString name;
  int type = 0;  // pxlib's type code
  int size = 0;
};
struct PxTable {
  QVector<PxField> fields;
  QVector<QVector<QByteArray>> rows;  // raw field bytes as pxlib hands them over
  int primaryKeyFields = 0;
  bool indexAccepted = false;  // pxlib attached the .px (its record counts agree with the .db)
};

// False when pxlib refuses the file.
bool ReadWithPxlib(const QString& dbPath, PxTable& out, const QString& pxPath = QString());
// Decoders of pxlib's field values.
QString PxAlpha(const QByteArray& raw);
bool PxNumber(const QByteArray& raw, double& value);  // false for null

}  // namespace kf::test
