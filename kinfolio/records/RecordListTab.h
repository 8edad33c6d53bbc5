// What the Sources and Repositories tabs share: a grid of records over the fields of the current
// record, each shown in a data-aware label (browse state) or a data-aware edit (edit state), with the
// modify, create, delete, validation and cancel buttons and a print button; and the editor that
// drives them on one keyed table of the data module.
#pragma once
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QVector>

#include <functional>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"

namespace kf {

// One field of the record: its caption, the label that shows it and the edit that changes it.
// The key has no visible edit: its hidden edit receives a new record's id.
struct RecordField {
  QLabel** caption;
  const char* captionName;
  const char* field;
  const char* title;  // column title until the language table sets it
  DBText** text;
  const char* textName;
  DBEdit** edit;
  const char* editName;
  int width;      // of the label and the edit
  int maxLength;  // of the edit; 0 for the key
};

// A button to create: where it is kept and its object name.
struct NamedButton {
  QPushButton** button;
  const char* name;
};

// The modify, create, delete, write and cancel buttons that every record tab shows along its bottom.
struct EditButtonRow {
  NamedButton modify, create, remove, write, cancel;
};

// Creates the edit buttons of a record tab at their places along the bottom of the tab.
void MakeEditButtonRow(QWidget* tab, const EditButtonRow& row);

struct RecordButtons {
  EditButtonRow edit;
  NamedButton print;
};

// Builds the grid (columns: the fields) at the top of the tab, the captions with their labels and
// edits below it, and the buttons along the bottom; returns the grid. `bottom` is where the fields
// end (for what a tab adds below them).
DBGrid* BuildRecordListTab(QWidget* tab, const char* gridName, const char* dataSource,
                           const QVector<RecordField>& fields, const RecordButtons& buttons, int* bottom = nullptr);

// The records' count at the bottom right of a record tab, in bold, and the tab's navigator on the data
// source, hidden (the grid and the buttons move through the records); the write button of `buttons`
// is shown in red.
void MakeCountAndNavigator(QWidget* tab, QLabel** count, const char* countName, DBNavigator** navigator,
                           const char* navigatorName, const char* dataSource, const RecordButtons& buttons);

// The keyed table of the data module that a record tab edits, its source, the highest id in use, and
// the question asked before a deletion.
struct RecordTable {
  db::Table TDM::*table;
  db::DataSource TDM::*source;
  int ProgramState::Ids::*lastId;
  const char* deleteFr;
  const char* deleteEn;
};

// Browse, create, modify, write, cancel and delete on a keyed table of the data module, by the
// buttons of a record tab.
class RecordEditor : public QObject {
 public:
  struct Setup {
    db::Table TDM::*table;
    db::DataSource TDM::*source;
    const char* keyField;
    int ProgramState::Ids::*lastId;  // the highest id in use; a creation takes the next one
    QVector<DBText*> texts;     // the key's label first: it stays shown in edit state
    QVector<DBEdit*> edits;     // the visible edits
    DBEdit* keyEdit;            // hidden edit of the key
    QLabel* count;
    QPushButton *modify, *create, *remove, *write, *cancel;
    const char* deleteFr;
    const char* deleteEn;
    std::function<void(bool editing)> stateChanged;  // what the tab adds to the two states
    DBGrid* grid;                                     // bound to the source when the tab is first shown
    std::function<void()> shown;                      // what the tab adds to its showing, the grid bound
  };
  // The setup of a tab on `table`, with the grid, fields and buttons BuildRecordListTab made (the key
  // first: every field's label, the edits of the fields after the key, the key's hidden edit and
  // field) and its count.
  static Setup SetupFor(const RecordTable& table, DBGrid* grid, const QVector<RecordField>& fields,
                        const EditButtonRow& buttons, QLabel* count);

  RecordEditor(QWidget* tab, Setup setup);

  void Browse();  // browse state and the count
  void Create();
  void Modify();
  void Validate();
  void Cancel();
  void Delete();
  void ShowCount();
  // The modify, create and delete buttons enabled (a database is open) or disabled.
  void EnableCommands(bool enabled);
  // Binds the widgets once the data module exists (each handler does it first).
  void Bind();
  // The tab is shown: the tab highlighted, browse state, the grid on the source, what the tab adds,
  // the count.
  void TabShown();

 private:
  db::Table& table() const;
  void SetEditing(bool editing);
  QWidget* tab_;
  Setup s_;
  bool bound_ = false;
};

}  // namespace kf
