// The rows of the six tables as the GEDCOM import produces them and the export reads them, each row
// in the field order of TableLayout().
#pragma once
#include <QVector>

#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"

namespace kf::gedcom {

struct GedcomTables {
  QVector<db::Row> persons, families, events, multimedia, sources, repositories;

  QVector<db::Row>& of(LogicalTable t);
  const QVector<db::Row>& of(LogicalTable t) const;
};

// Field positions, in the order of TableLayout().
namespace pf {
enum {
  Person_id, Surname, Given, Prefix, Suffix, Nickname, Sex, Birth_date, Birth_place, Death_date, Death_place,
  Burial_date, Burial_place, Afn, Ssn, Reference, Famc, Change_date, Description, Residence, Resid_date,
  Resid_place, Note, Source, Form_objet, File_objet, Title_objet, Father_id, Mother_id, Count
};
}
namespace ff {
enum { Family_id, Husband_id, Wife_id, Note, Count };
}
namespace ef {
enum { Person_id, Event, Date_ev, Place, Note, Source, Spouse, Libelle, Count };
}
namespace mf {
enum { Person_id, Form, File_name, Title, Note, Count };
}
namespace sf {
enum { Source_id, Author, Publication, Repository, Texte, Abbreviation, Title, Note, Count };
}
namespace rf {
enum { Repository_id, Name, Address, Phone, Count };
}

// A text field's value as text (a null value reads as the empty text).
QString RowText(const db::Row& row, int field);
// A number field's value (null or not a number reads as 0).
qint64 RowNumber(const db::Row& row, int field);

}  // namespace kf::gedcom
