/*
 * Turns database rows into plain strings, lays them out as sheet pages and draws those pages on a
 * print job. Both print functions take the same path: the checks, then a reader that returns all
 * the data, then PrintPages, which starts the job and only then calls the layout, because the
 * layout needs that job's page height. The Commands object puts this path behind the Printouts
 * interface and sends the two previews to their report forms.
 */
#include "kinfolio/publish/PrintoutCommands.h"

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/publish/PersonListReport.h"
#include "kinfolio/publish/EventListReport.h"
#include "platform/db/Query.h"
#include "platform/print/Print.h"

namespace kf {

namespace {

// An empty dataset gives "0" here and an empty string in Text, so the cells of a person who is not
// found are still filled.
QString Number(db::DataSet& ds, const QString& field) {
  return ds.IsEmpty() ? QStringLiteral("0") : QString::number(ds.FieldByName(field).AsInteger());
}
QString Text(db::DataSet& ds, const QString& field) {
  return ds.IsEmpty() ? QString() : ds.FieldByName(field).AsString();
}

// Surname, three blanks, given name of a person; the three blanks alone when there is none.
QString ParentName(int id) {
  // An id of 0 or below means no parent and saves the query. A positive id without a row ends in
  // the same three blanks, since Text then gives two empty strings around them.
  if (id <= 0) return QStringLiteral("   ");
  db::Query q;
  q.Reopen({QStringLiteral("select Surname, Given from ") + DM->Persons().LogicalName(),
            QStringLiteral("where Person_id=:param1")},
           id);
  return Text(q, QStringLiteral("Surname")) + QStringLiteral("   ") + Text(q, QStringLiteral("Given"));
}

// The rows of a dataset, the fields in order, read without moving its cursor.
QVector<QStringList> Rows(db::DataSet& ds, const QStringList& fields, const QStringList& numbers = {}) {
  QVector<QStringList> out;
  // A query that is not open counts as having no rows.
  if (!ds.Active()) return out;
  QVector<int> index;
  // Positions are looked up once, not per row. A field the dataset lacks gets a negative position
  // and is read as a null value below, so each row keeps one cell per requested field.
  for (const QString& f : fields) index << ds.FieldIndex(f);
  const int count = ds.RecordCount();
  out.reserve(count);
  for (int r = 0; r < count; ++r) {
    QStringList row;
    for (int c = 0; c < fields.size(); ++c) {
      const QVariant v = index[c] >= 0 ? ds.ValueAt(r, index[c]) : QVariant();
      row << (numbers.contains(fields[c]) ? QString::number(db::ValueAsInteger(v)) : db::ValueAsString(v));
    }
    out << row;
  }
  return out;
}

// Prints laid-out pages on a job of the printer (or a PDF file named fileName); tells the user what
// went wrong, and nothing when the user cancelled.
void PrintPages(const QString& title, const QString& fileName,
                const std::function<SheetPages(int pageHeight)>& layOut) {
  // The job must exist before the layout, which depends on its page height.
  std::unique_ptr<print::PrintJob> job =
      print::StartPrint({print::Orientation::Portrait, title, fileName, PS.French()});
  if (!job) return;
  const SheetPages pages = layOut(SheetPageHeight(*job));
  QString error;
  if (!DrawSheetPages(pages, *job, &error)) print::ReportPrintFailure(PS.French(), error);
}

class Commands : public Printouts {
 public:
  // The kf:: prefix is needed: without it the name would find this member and the call would
  // recurse without end.
  void PrintPersonSheet() override { kf::PrintPersonSheet(); }
  void PrintSourcesList() override { PrintSheetList(SheetList::Sources); }
  void PrintRepositoriesList() override { PrintSheetList(SheetList::Repositories); }
  void PreviewPersonsList() override {
    if (Form_Print_1) Form_Print_1->Preview();
  }
  void PreviewEventsList() override {
    if (Form_Print_2) Form_Print_2->Preview();
  }
};

}  // namespace

PersonSheetData ReadPersonSheet(int personId) {
  PersonSheetData d;
  db::Query person;
  person.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), QStringLiteral("where Person_id=:param1")},
                personId);
  // The order is a contract, since identity is read by position: PrintPersonSheet takes the
  // surname from 1 and the given name from 2. The array size has to follow the number of names,
  // because unfilled places would be null pointers.
  static const char* const fields[28] = {
      "Person_id",   "Surname",     "Given",       "Prefix",    "Suffix",     "Nickname",    "Sex",
      "Birth_date",  "Birth_place", "Death_date",  "Death_place", "Burial_date", "Burial_place", "Afn",
      "Ssn",         "Reference",   "Famc",        "Change_date", "Description", "Residence",   "Resid_date",
      "Resid_place", "Source",      "Form_objet",  "File_objet", "Title_objet", "Father_id",   "Mother_id"};
  for (const char* f : fields) {
    const QString name = QLatin1String(f);
    const bool number = name == QLatin1String("Person_id") || name == QLatin1String("Famc") ||
                        name == QLatin1String("Father_id") || name == QLatin1String("Mother_id");
    d.identity << (number ? Number(person, name) : Text(person, name));
  }
  const bool found = !person.IsEmpty();
  // Passing 0 for a person who is not found makes ParentName return its blanks without a query.
  d.fatherName = ParentName(found ? person.FieldByName(QStringLiteral("Father_id")).AsInteger() : 0);
  d.motherName = ParentName(found ? person.FieldByName(QStringLiteral("Mother_id")).AsInteger() : 0);
  d.note = Text(person, QStringLiteral("Note"));
  // For an unknown id the sheet keeps its 28 identity cells, while events, children and multimedia
  // stay empty.
  if (!found) return d;

  // The events grid and the children query hold what the pedigree page computed for its person.
  if (MainWindow() && PS.pedigree.CurrentPersonId == personId) d.events = MainWindow()->PedigreeEventRows();
  // For a person other than the pedigree page's current one the children stay empty, because the
  // shared query would hold somebody else's.
  if (PS.pedigree.CurrentPersonId == personId)
    d.children = Rows(DM->Children(), {QStringLiteral("Given"), QStringLiteral("Sex"), QStringLiteral("Birth_date"),
                                   QStringLiteral("Birth_place"), QStringLiteral("Death_date"),
                                   QStringLiteral("Death_place")});
  db::Query media;
  media.Reopen({QStringLiteral("select Form, File_name, Title, Note from ") + DM->Multimedia().LogicalName(),
                QStringLiteral("where Person_id=:param1")},
               personId);
  d.multimedia = Rows(media, {QStringLiteral("Form"), QStringLiteral("File_name"), QStringLiteral("Title"),
                              QStringLiteral("Note")});
  return d;
}

QVector<QStringList> ReadSheetList(SheetList list) {
  db::Query q;
  if (list == SheetList::Sources) {
    q.Reopen({QStringLiteral("select * from ") + DM->Sources().LogicalName(), QStringLiteral("order by Source_id")});
    return Rows(q, {"Source_id", "Author", "Publication", "Repository", "Texte", "Abbreviation", "Title"},
                {"Source_id"});
  }
  q.Reopen({QStringLiteral("select * from ") + DM->Repositories().LogicalName(), QStringLiteral("order by Repository_id")});
  return Rows(q, {"Repository_id", "Name", "Address", "Phone"}, {"Repository_id"});
}

void PrintPersonSheet() {
  // The order matters: DM is tested before anything that needs it, and RequirePrinter is not
  // called when no database is open.
  if (!DM || !PS.database.DatabaseOpen || !print::RequirePrinter(PS.French())) return;
  const PersonSheetData data = ReadPersonSheet(PS.pedigree.CurrentPersonId);
  const bool french = PS.French();
  // The file is named after the person: given name and surname.
  const QString name = (data.identity.value(2) + u' ' + data.identity.value(1)).trimmed();
  // The lambda may hold references to these locals because PrintPages calls it before returning. A
  // person who is not found gives an empty file name.
  PrintPages(QStringLiteral("Kinfolio"), name, [&](int h) { return LayOutPersonSheet(data, french, h); });
}

void PrintSheetList(SheetList list) {
  if (!DM || !PS.database.DatabaseOpen || !print::RequirePrinter(PS.French())) return;
  const QVector<QStringList> rows = ReadSheetList(list);
  const bool french = PS.French();
  const QString name = list == SheetList::Sources ? QStringLiteral("Sources") : Tr("Conservatoires", "Repositories");
  PrintPages(QStringLiteral("Kinfolio"), name, [&](int h) { return LayOutList(list, rows, french, h); });
}

Printouts& PublishPrintouts() {
  // One object, built on the first call and kept until the program ends, so the returned reference
  // stays valid.
  static Commands commands;
  return commands;
}

}  // namespace kf
