// Layout shared by the Sources and Repositories tabs: a grid of records over an editor of labelled
// fields and the modify, create, delete, write and cancel buttons with a print button.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <QVector>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"

namespace kf {

struct RecordField {
  QLabel** label;
  const char* labelName;
  const char* field;
  int width;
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

// Builds the grid (columns: the fields) at the top of the tab, the labelled editors below it, and
// the buttons along the bottom.
DBGrid* BuildRecordListTab(QWidget* tab, const char* gridName, const char* dataSource,
                           const QVector<RecordField>& fields, const RecordButtons& buttons);

}  // namespace kf
