// Writes the template files of a new database into the folder given on the command line: the
// descriptor "KFO.ref" and, for each of the six tables, its empty .db with its .px and .mb.
// With "--bases" it writes the five empty quick-entry bases "Kinqik1" to "Kinqik5" instead, each only
// when it is not there yet (a base holds the user's rows).
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinquick/QuickEntryTable.h"
#include "platform/db/TableFile.h"
#include "platform/system/FileOps.h"

namespace {

int MakeQuickEntryBases(const QString& out) {
  for (int base = 1; base <= kf::kinquick::kBaseCount; ++base) {
    const QString path = out + kf::kinquick::QuickEntryTableName(base);
    if (kf::PathExists(path + QStringLiteral(".db")) || kf::PathExists(path + QStringLiteral(".px"))) continue;
    try {
      kf::db::CreateParadoxTable(path, kf::kinquick::QuickEntryLayout());
    } catch (const kf::db::DbError& e) {
      std::fprintf(stderr, "make_templates: %s\n", qPrintable(e.message()));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == "--bases")
    return MakeQuickEntryBases(QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/'));
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_templates [--bases] <program folder>\n");
    return 2;
  }
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
  QTemporaryDir work;
  if (!work.isValid()) {
    std::fprintf(stderr, "make_templates: no temporary folder\n");
    return 1;
  }
  const QString tmp = work.path() + QLatin1Char('/');
  try {
    for (kf::LogicalTable t : kf::kAllTables) kf::db::CreateParadoxTable(tmp + kf::LogicalTableName(t), kf::TableLayout(t));
  } catch (const kf::db::DbError& e) {
    std::fprintf(stderr, "make_templates: %s\n", qPrintable(e.message()));
    return 1;
  }
  for (const QString& name : kf::TableTemplates()) {
    // The descriptor is never read: it holds only the signature line of the database files' type.
    QByteArray bytes(kf::kDescriptorSignature);
    if (name != QLatin1String("KFO.ref")) {
      // "PERSONS_DB.ref" is the table file "PERSONS.db".
      const QString table = name.left(name.size() - 7);
      const QString ext = name.mid(name.size() - 6, 2).toLower();
      if (!kf::ReadWholeFile(tmp + table + QLatin1Char('.') + ext, bytes)) {
        std::fprintf(stderr, "make_templates: %s was not made\n", qPrintable(name));
        return 1;
      }
    }
    QString error;
    if (!kf::WriteFileAtomic(out + name, bytes, &error)) {
      std::fprintf(stderr, "make_templates: %s: %s\n", qPrintable(out + name), qPrintable(error));
      return 1;
    }
  }
  return 0;
}
