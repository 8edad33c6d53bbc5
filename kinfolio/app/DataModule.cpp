// Data module of Kinfolio: the tables, queries, data sources and file dialogs of the program.
#include "kinfolio/app/DataModule.h"

#include <QStringList>

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/TableLayouts.h"

namespace kf {

// Null before CreateDataModule and after DestroyDataModule, so OpenTableFiles, which goes through
// it, may run only between the two.
TDM* DM = nullptr;

// The module is given no QObject parent, so no parent deletes it; DestroyDataModule does.
void CreateDataModule() { DM = new TDM(); }

// Deleting a null pointer does nothing, so calling this twice, or before the creation, has no
// effect.
void DestroyDataModule() {
  delete DM;
  DM = nullptr;
}

namespace {

// The save dialogs are built here too, and their mode is changed to Save afterwards.
FileRequest OpenRequest(const QString& filter, const QString& title = QString()) {
  FileRequest r;
  r.mode = FileRequest::Open;
  r.filter = TDM::DialogFilter(filter);
  r.title = title;
  return r;
}

}  // namespace

// Walks the parts two at a time, description then pattern: "Kinfolio databases|*.kfo|*.*|*.*"
// becomes "Kinfolio databases (*.kfo);;*.* (*)". A last description without a pattern is dropped,
// because the loop needs both parts of a pair.
QString TDM::DialogFilter(const QString& barSeparated) {
  const QStringList parts = barSeparated.split(u'|');
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // Qt separates the patterns inside the parentheses by blanks, so "*.jpg;*.bmp" must become
    // "*.jpg *.bmp". A bare "*" also matches names without a dot, which "*.*" can miss.
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns)
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    entries << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return entries.join(QStringLiteral(";;"));
}

TDM::TDM(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("DM"));
  // The reference member makes the loop below configure the module's own tables, not copies of
  // them.
  struct TableSetup {
    db::Table& table;
    const char* name;
    const char* logical;
    const char* designName;
  };
  for (const TableSetup& t : {TableSetup{Table1, "Table1", "PERSONS", "PERSONS"},
                              TableSetup{Table2, "Table2", "FAMILIES", "FAMILIES"},
                              TableSetup{Table3, "Table3", "EVENTS", "EVENTS"},
                              TableSetup{Table4, "Table4", "MULTIMED", "MULTIMED.DB"},
                              TableSetup{Table5, "Table5", "SOURCE", "SOURCE.DB"},
                              TableSetup{Table6, "Table6", "REPOSIT", "REPOSIT.DB"}}) {
    t.table.setObjectName(QString::fromLatin1(t.name));
    t.table.SetLogicalName(QString::fromLatin1(t.logical));
    t.table.SetTableName(QString::fromLatin1(t.designName));
  }
  const auto queries = AllQueries();
  // The name comes from the position in AllQueries, so index 0 is Query1 and index 12 is Query13.
  // Reordering that array would give the queries wrong names.
  for (int i = 0; i < int(queries.size()); ++i) queries[i]->setObjectName(QStringLiteral("Query%1").arg(i + 1));
  UpdateSQL1.setObjectName(QStringLiteral("UpdateSQL1"));

  // The person list: live, with cached updates applied through UpdateSQL1, rows found by their key.
  Query4.SetRequestLive(true);
  Query4.SetCachedUpdates(true);
  Query4.SetUpdateObject(&UpdateSQL1);
  Query4.SetFilterCaseInsensitive(true);
  // The lambda reads personWriteMode_ when the post happens, not when the handler is installed, so
  // it sees the mode PostPersonList has just set.
  Query4.AfterPost = [this](db::DataSet& ds) { Query4AfterPost(ds, personWriteMode_); };
  Query8.SetRequestLive(true);
  Table4.AfterInsert = [this](db::DataSet& ds) { Table4AfterInsert(ds); };

  // Source numbers and query numbers differ: DataSource5 shows Query1 and DataSource13 shows
  // Query8. Query11, Query12 and Query13 get no source here, so nothing bound to these sources
  // shows their rows.
  struct SourceSetup {
    db::DataSource& source;
    const char* name;
    db::DataSet* dataSet;
  };
  for (const SourceSetup& s : {SourceSetup{DataSource1, "DataSource1", &Table1},
                               SourceSetup{DataSource2, "DataSource2", &Table2},
                               SourceSetup{DataSource3, "DataSource3", &Table3},
                               SourceSetup{DataSource4, "DataSource4", &Query4},
                               SourceSetup{DataSource5, "DataSource5", &Query1},
                               SourceSetup{DataSource6, "DataSource6", &Query3},
                               SourceSetup{DataSource7, "DataSource7", &Query2},
                               SourceSetup{DataSource8, "DataSource8", &Query5},
                               SourceSetup{DataSource9, "DataSource9", &Query6},
                               SourceSetup{DataSource10, "DataSource10", &Table4},
                               SourceSetup{DataSource11, "DataSource11", &Table5},
                               SourceSetup{DataSource12, "DataSource12", &Table6},
                               SourceSetup{DataSource13, "DataSource13", &Query8},
                               SourceSetup{DataSource14, "DataSource14", &Query9},
                               SourceSetup{DataSource15, "DataSource15", &Query7},
                               SourceSetup{DataSource16, "DataSource16", &Query10}}) {
    s.source.setObjectName(QString::fromLatin1(s.name));
    s.source.SetDataSet(s.dataSet);
  }

  OpenDialog1 = OpenRequest(QStringLiteral("Gedcom|*.ged"),
                            QStringLiteral("Choose the Gedcom file to import into a new Kinfolio database"));
  OpenDialog2 = OpenRequest(QStringLiteral("Kinfolio databases|*.kfo|*.*|*.*"),
                            QStringLiteral("Choose the Kinfolio database to open"));
  // One entry for each media type, and a last one for every file. The text documents share an
  // entry whose three patterns are separated by semicolons, which DialogFilter turns into blanks.
  OpenDialog3 = OpenRequest(QStringLiteral(
      "*.avi|*.avi|*.bmp|*.bmp|*.exe|*.exe|*.gif|*.gif|*.htm|*.htm|*.jpeg|*.jpeg|*.jpg|*.jpg|*.mp3|*.mp3|*.mpeg|*.mpeg|"
      "*.mpg|*.mpg|*.pcx|*.pcx|*.tga|*.tga|*.txt    *.doc    *.rtf|*.txt;*.doc;*.rtf|*.wav|*.wav|*.wmv|*.wmv|*.*|*.*"));
  OpenDialog4 = OpenRequest(QStringLiteral("Excel files|*.xls"));
  OpenDialog5 = OpenRequest(QStringLiteral("*.zip|*.zip"));
  SaveDialog1 = OpenRequest(QStringLiteral("Kinfolio database|*.kfo"));
  // OpenRequest sets the mode to Open, so it has to be replaced after the call.
  SaveDialog1.mode = FileRequest::Save;
  SaveDialog2 = OpenRequest(QStringLiteral("*.zip|*.zip|*.*|*.*"));
  SaveDialog2.mode = FileRequest::Save;
  SaveDialog2.defaultSuffix = QStringLiteral("zip");
  OpenPictureDialog1 =
      OpenRequest(QStringLiteral("Jpeg + Bitmap|*.jpg;*.bmp|Jpeg (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp"));
}

// Clears the global only when it points to this object, so destroying another instance leaves DM
// alone. The body runs before the members are destroyed, so DM is already null while the tables
// and queries go.
TDM::~TDM() {
  if (DM == this) DM = nullptr;
}

// The mode must be stored before Post, because the after-post handler reads it during that call.
// It stays in force afterwards, until the next write sets another.
void TDM::PostPersonList(EditMode mode) {
  personWriteMode_ = mode;
  Query4.Post();
}

// No Post takes place here, so this function commits by itself instead of leaving it to
// Query4AfterPost.
void TDM::CommitPersonListDeletion() {
  personWriteMode_ = EditMode::Delete;
  Query4.CommitUpdates();
}

// Works on Query4 directly and ignores the dataset passed in. A changed row goes through the
// modify statement first and is then committed; a row posted in Create mode is only committed.
void TDM::Query4AfterPost(db::DataSet&, EditMode mode) {
  if (mode == EditMode::Modify) UpdateSQL1.Apply(db::UpdateKind::Modify);
  Query4.CommitUpdates();
}

// The id is read at the moment of the insert, so the pedigree's current person must already be the
// one who is to own the row.
void TDM::Table4AfterInsert(db::DataSet& dataSet) {
  dataSet.FieldByName(QStringLiteral("Person_id")).SetAsInteger(PS.pedigree.CurrentPersonId);
}

std::array<QString, 6> OpenTableFiles() {
  std::array<QString, 6> files;
  const std::pair<db::Table*, LogicalTable> tables[] = {
      {&DM->Persons(), LogicalTable::Persons},       {&DM->Families(), LogicalTable::Families},
      {&DM->Events(), LogicalTable::Events},         {&DM->Multimedia(), LogicalTable::Multimedia},
      {&DM->Sources(), LogicalTable::Sources},       {&DM->Repositories(), LogicalTable::Repositories}};
  // The enum value is the index, so the order of the pairs above is free, but the LogicalTable
  // values must stay within 0 to 5.
  for (const auto& [table, logical] : tables) files[size_t(logical)] = table->FilePath();
  return files;
}

}  // namespace kf
