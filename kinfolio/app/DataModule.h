// Data module of Kinfolio: every table, query, update object, data source and file dialog of the program.
//
// Windows reach the database only through DM's components, by their names:
//   DM->Table1.Open();  DM->Query4.Locate("Person_id", id, PS.LocateCaseInsensitive);
//   kf::Dialogs().ChooseFile(DM->OpenDialog2);
// SQL text names tables by their logical names ("select * from " + DM->Table1.LogicalName() gives
// "select * from PERSONS"); the folder and file name of each table are set at run time
// (SetDatabaseName, SetTableName) and never enter SQL text.
#pragma once
#include <QObject>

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
  db::Query Query1, Query2, Query3, Query4, Query5, Query6, Query7, Query8, Query9, Query10, Query11, Query12;
  db::UpdateSql UpdateSQL1;
  db::DataSource DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7,
      DataSource8, DataSource9, DataSource10, DataSource11, DataSource12, DataSource13, DataSource14, DataSource15,
      DataSource16;

  FileRequest OpenDialog1, OpenDialog2, OpenDialog3, OpenDialog4, OpenDialog5;
  FileRequest SaveDialog1, SaveDialog2;
  FileRequest OpenPictureDialog1;

  // After-post handler of Query4: in modify mode the modify statement of UpdateSQL1 writes the posted
  // row; in every mode the cached updates are then committed.
  void Query4AfterPost(db::DataSet& dataSet);
  // After-insert handler of Table4: the new multimedia row belongs to the current person.
  void Table4AfterInsert(db::DataSet& dataSet);

  // A dialog filter written as "description|pattern|description|pattern" in the form Qt's file
  // dialogs take ("description (pattern);;..."); "*.*" means every file.
  static QString DialogFilter(const QString& barSeparated);
};

extern TDM* DM;

// Creates the data module (its slot in the creation order of the windows) and destroys it.
void CreateDataModule();
void DestroyDataModule();

}  // namespace kf
