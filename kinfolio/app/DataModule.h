// Data module of Kinfolio: every table, query, update object, data source and file dialog of the program.
//
// The components keep their design names (Table1, Query4, DataSource4...), by which the windows bind
// their grids and fields. Code reaches them by what they hold:
//   DM->Persons().Open();  DM->PersonList().Locate("Person_id", id, PS.navigation.LocateCaseInsensitive);
//   kf::Dialogs().ChooseFile(DM->OpenDialog2);
// SQL text names tables by their logical names ("select * from " + DM->Persons().LogicalName() gives
// "select * from PERSONS"); the folder and file name of each table are set at run time
// (SetDatabaseName, SetTableName) and never enter SQL text.
#pragma once
#include <QObject>
#include <array>

#include "kinfolio/app/EditMode.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

class TDM : public QObject {
  Q_OBJECT

 public:
  explicit TDM(QObject* parent = nullptr);
  ~TDM() override;

  // Tables: PERSONS, FAMILIES, EVENTS, MULTIMED, SOURCE, REPOSIT.
  db::Table Table1, Table2, Table3, Table4, Table5, Table6;
  db::Query Query1, Query2, Query3, Query4, Query5, Query6, Query7, Query8, Query9, Query10, Query11, Query12,
      Query13;
  db::UpdateSql UpdateSQL1;
  db::DataSource DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7,
      DataSource8, DataSource9, DataSource10, DataSource11, DataSource12, DataSource13, DataSource14, DataSource15,
      DataSource16;

  // The tables by what they hold.
  db::Table& Persons() { return Table1; }
  db::Table& Families() { return Table2; }
  db::Table& Events() { return Table3; }
  db::Table& Multimedia() { return Table4; }
  db::Table& Sources() { return Table5; }
  db::Table& Repositories() { return Table6; }

  // The queries by the role the code gives them. The person search's result and the one-person
  // look-up are two queries: a look-up never replaces the rows the search tab's grid shows.
  db::Query& PersonSearch() { return Query1; }    // the person search's result (search tab, persons report)
  db::Query& PersonLookup() { return Query13; }  // one person, read by id or by name
  db::Query& FamilyLookup() { return Query2; }    // one family, read by id
  db::Query& EventSearch() { return Query3; }     // the event search's result (events report)
  db::Query& PersonList() { return Query4; }      // the live person list of the pedigree and persons pages
  db::Query& Children() { return Query5; }        // the children of the current person (pedigree grid)
  db::Query& PersonMedia() { return Query6; }     // the multimedia of the current person (person sheet)
  db::Query& SourceQuery() { return Query7; }     // over the sources table: highest id, every source
  db::Query& CoupleFamilies() { return Query8; }  // the families of couples: one couple's, every one, highest id
  db::Query& CoupleEvents() { return Query9; }    // marriage and divorce events of a couple
  db::Query& RepositoryQuery() { return Query10; }  // over the repositories table: highest id, every one
  db::Query& PersonScan() { return Query11; }     // every person in one order
  db::Query& GeneralQuery() { return Query12; }   // short look-ups: letter probes, grandchildren

  std::array<db::Table*, 6> AllTables() { return {&Table1, &Table2, &Table3, &Table4, &Table5, &Table6}; }
  std::array<db::Query*, 13> AllQueries() {
    return {&Query1, &Query2, &Query3, &Query4,  &Query5,  &Query6, &Query7,
            &Query8, &Query9, &Query10, &Query11, &Query12, &Query13};
  }

  FileRequest OpenDialog1, OpenDialog2, OpenDialog3, OpenDialog4, OpenDialog5;
  FileRequest SaveDialog1, SaveDialog2;
  FileRequest OpenPictureDialog1;

  // Posts the person list's edited or inserted row in the given mode, which reaches the after-post
  // handler: Modify for a changed row, Create for a new one.
  void PostPersonList(EditMode mode);
  // Commits the deletion of the person list's current row (the list's delete statement writes it).
  void CommitPersonListDeletion();
  // The mode of the person list's last write; a post the list makes of itself (on moving off an
  // edited row) is handled in it.
  EditMode PersonListWriteMode() const { return personWriteMode_; }

  // After-post handler of Query4: in modify mode the modify statement of UpdateSQL1 writes the posted
  // row; in every mode the cached updates are then committed.
  void Query4AfterPost(db::DataSet& dataSet, EditMode mode);
  // After-insert handler of Table4: the new multimedia row belongs to the current person.
  void Table4AfterInsert(db::DataSet& dataSet);

  // A dialog filter written as "description|pattern|description|pattern" in the form Qt's file
  // dialogs take ("description (pattern);;..."); "*.*" means every file.
  static QString DialogFilter(const QString& barSeparated);

 private:
  EditMode personWriteMode_ = EditMode::None;
};

extern TDM* DM;

// Creates the data module (its slot in the creation order of the windows) and destroys it.
void CreateDataModule();
void DestroyDataModule();

// The files of the six tables of the open database, by LogicalTable (the exports read them whole, so
// that the datasets, their filters and their current rows stay as they are).
std::array<QString, 6> OpenTableFiles();

}  // namespace kf
