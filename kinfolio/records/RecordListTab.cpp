/*
 * Builds the widgets of a record tab from tables of field and button descriptions, then drives
 * them on one table of the data module. The builders store each widget through the pointer kept in
 * its description, and SetupFor reads those pointers back, so building has to come first.
 * RecordEditor then moves between two states: Create and Modify open the edit state, Validate and
 * Cancel return to browsing. The table is held as a member pointer and looked up on DM at each
 * use, so an editor can be constructed before the data module exists.
 */
#include "kinfolio/records/RecordListTab.h"

#include <QCoreApplication>

#include "kinfolio/app/LocalizedMessageBox.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/records/RecordsShared.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

void MakeEditButtonRow(QWidget* tab, const EditButtonRow& row) {
  const int by = 604;
  *row.modify.button = MakeButton(tab, row.modify.name, 4, by, 90, 28);
  *row.create.button = MakeButton(tab, row.create.name, 100, by, 90, 28);
  *row.remove.button = MakeButton(tab, row.remove.name, 196, by, 90, 28);
  *row.write.button = MakeButton(tab, row.write.name, 320, by, 90, 28);
  *row.cancel.button = MakeButton(tab, row.cancel.name, 416, by, 90, 28);
}

DBGrid* BuildRecordListTab(QWidget* tab, const char* gridName, const char* dataSource,
                           const QVector<RecordField>& fields, const RecordButtons& b, int* bottom) {
  auto* grid = Place(new DBGrid(tab), gridName, 4, 4, 989, 290);
  grid->setDataSource(QLatin1String(dataSource));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  QVector<DBGridColumn> cols;
  // A maxLength of 0 marks the key, whose column is 80 wide; the other columns get 150.
  for (const RecordField& f : fields)
    cols.push_back({QLatin1String(f.field), QString::fromUtf8(f.title), f.maxLength == 0 ? 80 : 150});
  grid->setColumns(cols);
  int y = 302;
  for (const RecordField& f : fields) {
    *f.caption = MakeLabel(tab, f.captionName, 4, y + 3);
    // The label and the edit of a field share one place on the tab, and SetEditing decides which
    // of them is seen. The label sits 3 lower than the edit, level with the caption.
    auto* text = Place(new DBText(tab), f.textName, 130, y + 3, f.width, 16);
    text->setDataSource(QLatin1String(dataSource));
    text->setDataField(QLatin1String(f.field));
    text->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    *f.text = text;
    auto* edit = MakeDBEdit(tab, f.editName, 130, y, f.width, dataSource, f.field);
    // The key's 0 means that no limit is set; passed on to the edit it would allow no characters
    // at all.
    if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
    edit->hide();
    *f.edit = edit;
    y += 26;
  }
  // By now y is one row past the last field: four fields give 302 + 4 * 26 = 406.
  if (bottom) *bottom = y;
  MakeEditButtonRow(tab, b.edit);
  *b.print.button = MakeButton(tab, b.print.name, 950, 604, 40, 28, QStringLiteral("Pr"));
  return grid;
}

// Call this after the edit buttons have been made, because the last step reads the write button
// through `buttons` to colour it.
void MakeCountAndNavigator(QWidget* tab, QLabel** count, const char* countName, DBNavigator** navigator,
                           const char* navigatorName, const char* dataSource, const RecordButtons& buttons) {
  *count = MakeLabel(tab, countName, 880, 610, QString(), 60, 16);
  (*count)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  (*count)->setStyleSheet(QStringLiteral("font-weight: bold;"));
  *navigator = Place(new DBNavigator(tab), navigatorName, 600, 604, 200, 25);
  (*navigator)->setDataSource(QLatin1String(dataSource));
  (*navigator)->hide();
  (*buttons.edit.write.button)->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
}

// Needs at least one field, with the key in front. `stateChanged` and `shown` stay empty here; a
// tab that wants them fills them in before it hands the setup to the constructor.
RecordEditor::Setup RecordEditor::SetupFor(const RecordTable& table, DBGrid* grid, const QVector<RecordField>& fields,
                                           const EditButtonRow& buttons, QLabel* count) {
  Setup s{};
  s.table = table.table;
  s.source = table.source;
  s.lastId = table.lastId;
  s.deleteFr = table.deleteFr;
  s.deleteEn = table.deleteEn;
  s.grid = grid;
  s.count = count;
  for (const RecordField& f : fields) s.texts << *f.text;
  // Starts at 1 to leave the key's edit out of the list that SetEditing shows. Four fields give
  // four labels but three edits, so edits[i] belongs to texts[i + 1].
  for (qsizetype i = 1; i < fields.size(); ++i) s.edits << *fields[i].edit;
  s.keyEdit = *fields.front().edit;
  s.keyField = fields.front().field;
  s.modify = *buttons.modify.button;
  s.create = *buttons.create.button;
  s.remove = *buttons.remove.button;
  s.write = *buttons.write.button;
  s.cancel = *buttons.cancel.button;
  return s;
}

// The editor is a child of the tab and is destroyed with it, as are the connections made here.
RecordEditor::RecordEditor(QWidget* tab, Setup setup) : QObject(tab), tab_(tab), s_(std::move(setup)) {
  kf::Connect(s_.modify, &QPushButton::clicked, this, [this] { Modify(); });
  kf::Connect(s_.create, &QPushButton::clicked, this, [this] { Create(); });
  kf::Connect(s_.remove, &QPushButton::clicked, this, [this] { Delete(); });
  kf::Connect(s_.write, &QPushButton::clicked, this, [this] { Validate(); });
  kf::Connect(s_.cancel, &QPushButton::clicked, this, [this] { Cancel(); });
  // This also enables the modify, create and delete buttons, so a tab built while no database is
  // open has to call EnableCommands(false) afterwards.
  SetEditing(false);
}

// The data module must exist by the time this is called.
db::Table& RecordEditor::table() const { return DM->*s_.table; }

// Without a data module this returns with bound_ still false, so the next handler tries again;
// after one success it does nothing. The grid is not bound here but in TabShown.
void RecordEditor::Bind() {
  if (bound_ || !DM) return;
  bound_ = true;
  db::DataSource* source = &(DM->*s_.source);
  for (DBText* t : s_.texts) BindField(t, source);
  for (DBEdit* e : s_.edits) BindField(e, source);
  BindField(s_.keyEdit, source);
}

// Shows either the labels or the edits of the fields after the key. The key keeps its label in
// both states and its edit stays hidden, so the user cannot change an id.
void RecordEditor::SetEditing(bool editing) {
  for (int i = 1; i < s_.texts.size(); ++i) s_.texts[i]->setVisible(!editing);
  if (!s_.texts.isEmpty()) s_.texts[0]->show();
  for (DBEdit* e : s_.edits) e->setVisible(editing);
  s_.keyEdit->hide();
  s_.write->setVisible(editing);
  s_.cancel->setVisible(editing);
  for (QPushButton* b : {s_.modify, s_.remove, s_.create}) b->setEnabled(!editing);
  if (s_.stateChanged) s_.stateChanged(editing);
}

void RecordEditor::EnableCommands(bool enabled) {
  for (QPushButton* b : {s_.modify, s_.create, s_.remove}) b->setEnabled(enabled);
}

// Without an active table the count keeps its last text.
void RecordEditor::ShowCount() {
  if (DM && table().Active()) s_.count->setText(QString::number(table().RecordCount()));
}

void RecordEditor::Browse() {
  Bind();
  SetEditing(false);
}

void RecordEditor::TabShown() {
  records::EditorTabShown(tab_);
  Browse();
  if (!DM) return;
  db::DataSource* source = &(DM->*s_.source);
  // Binds only when the grid is on another source, so showing the tab again does not repeat the
  // binding.
  if (BoundSource(s_.grid) != source) BindGrid(s_.grid, source);
  // Runs before the count is taken, so that the count includes what this step changes in the
  // table.
  if (s_.shown) s_.shown();
  ShowCount();
}

void RecordEditor::Create() {
  Bind();
  db::Table& t = table();
  if (!PS.database.DatabaseOpen || !t.Active()) return;
  SetEditing(true);
  t.Append();
  // The counter moves on as soon as the record is begun, and Cancel does not move it back. From
  // 12, a creation gets 13; if it is cancelled, the next one gets 14, so ids may have gaps.
  PS.ids.*s_.lastId += 1;
  // The key is filled in by code because its edit is hidden from the user.
  t.FieldByName(QLatin1String(s_.keyField)).SetAsInteger(PS.ids.*s_.lastId);
  // Lets pending events, such as the repaint of the swapped widgets, run before the handler
  // returns.
  QCoreApplication::processEvents();
}

void RecordEditor::Modify() {
  Bind();
  db::Table& t = table();
  // With no record there is nothing to modify: no row without a key is ever started.
  if (!PS.database.DatabaseOpen || !t.Active() || t.IsEmpty()) return;
  // Only the widgets change; the table is not put into its edit state here. Validate therefore
  // looks at the state it finds, which covers a modification in which nothing was typed.
  SetEditing(true);
}

void RecordEditor::Validate() {
  Bind();
  db::Table& t = table();
  if (t.Active()) {
    const db::DataSetState state = t.State();
    // A typed text the tables cannot store: nothing is written, the editor keeps the typed values.
    if (!CheckStorableText(&t, PS.French())) return;
    if (state == db::DataSetState::Insert || state == db::DataSetState::Edit) {
      t.Post();
    } else if (!t.IsEmpty()) {
      // Nothing typed: the current record is written back as it stands.
      t.Edit();
      t.Post();
    }
  }
  // Read after the post, since a finished creation adds a record.
  ShowCount();
  SetEditing(false);
}

// With nothing being inserted or edited there is nothing to discard, and only the widgets go back
// to browsing.
void RecordEditor::Cancel() {
  Bind();
  db::Table& t = table();
  if (t.Active() && (t.State() == db::DataSetState::Insert || t.State() == db::DataSetState::Edit)) t.Cancel();
  SetEditing(false);
}

void RecordEditor::Delete() {
  Bind();
  db::Table& t = table();
  // A refusal leaves at once, before the table or the widgets are touched.
  if (!ConfirmDeletion(Tr(s_.deleteFr, s_.deleteEn))) return;
  if (t.Active() && !t.IsEmpty()) {
    // A pending insert or edit is given up first, so the deletion does not start from half-typed
    // values.
    if (t.State() != db::DataSetState::Browse) t.Cancel();
    t.Delete();
  }
  ShowCount();
  // Resets the fields alone. SetEditing disables the delete button during editing and hides the
  // write and cancel buttons afterwards, so those need no change here.
  for (DBText* x : s_.texts) x->show();
  for (DBEdit* e : s_.edits) e->hide();
}

}  // namespace kf
