// The refusals that an import (GEDCOM or workbook) makes before it starts, each with the message it
// gives: the name of the open database, a name whose lock another holder has, and a databases folder
// that takes no file, in English and in French.
#pragma once
#include <QString>

#include <vector>

#include "kinfolio/app/common/DatabaseLock.h"

namespace kf::test {

struct ImportRefusal {
  QString file;          // the file imported, in the folder of such files
  QString databasesDir;  // the databases folder during the import
  char language;
  QString message;  // empty: the message names the open database's descriptor
};

// `open`, `held` and `fresh` are the file names whose database is the open one, the one whose
// descriptor `heldDescriptor` is held by `holder`, and a new one; `databases` is the databases folder,
// `unwritable` one that takes no file.
inline std::vector<ImportRefusal> ImportRefusals(const QString& open, const QString& held, const QString& fresh,
                                                 const QString& databases, const QString& heldDescriptor,
                                                 const QString& unwritable, const LockHolder& holder) {
  return {
      {open, databases, 'E', QString()},
      {held, databases, 'E', OpenElsewhereText(false, heldDescriptor, holder)},
      {fresh, unwritable, 'E',
       "The database \"" + unwritable + "Fresh\" cannot be created:\nthe folder\n\n" + unwritable +
           "\n\ncannot be written. No file has been created."},
      {fresh, unwritable, 'F',
       QString::fromUtf8("La base \"") + unwritable + QString::fromUtf8("Fresh\" ne peut pas être créée :\nle dossier\n\n") +
           unwritable + QString::fromUtf8("\n\nne peut pas être écrit. Aucun fichier n'a été créé.")},
  };
}

}  // namespace kf::test
