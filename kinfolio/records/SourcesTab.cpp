/*
 * Builds the tab for browsing and editing sources, and hands the record work to a RecordEditor.
 * One field table drives both the widgets and the editor, so the two stay in step. The note is
 * handled apart from that table: it has its own memo, its own grid column and a background colour
 * that follows the editing state. Create is therefore taken over by the tab, which calls the
 * editor and then colours the memo. Opening and closing a database switch the commands on and off.
 */
#include "kinfolio/records/SourcesTab.h"

#include "kinfolio/app/Printouts.h"

#include "kinfolio/records/RecordsShared.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

namespace {
const char* const kLightYellow = "background-color: rgb(255, 255, 192);";
}

SourcesTab::SourcesTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_sources"));
  // Filled by BuildRecordListTab; the note is placed from this height downwards.
  int bottom = 0;
  // Each row ties a database field to its label, text and edit. The addresses of the members are
  // passed so that the builder can store the widgets it creates.
  const QVector<RecordField> fields = {
      {&Label91, "Label91", "Source_id", "Source id", &DBText10, "DBText10", &DBEdit5, "DBEdit5", 100, 0},
      {&Label112, "Label112", "Author", "Author", &DBText11, "DBText11", &DBEdit9, "DBEdit9", 600, 100},
      {&Label114, "Label114", "Publication", "Publication", &DBText12, "DBText12", &DBEdit10, "DBEdit10", 600, 100},
      {&Label116, "Label116", "Repository", "Repository", &DBText13, "DBText13", &DBEdit11, "DBEdit11", 100, 10},
      {&Label117, "Label117", "Texte", "Text", &DBText14, "DBText14", &DBEdit12, "DBEdit12", 850, 255},
      {&Label118, "Label118", "Abbreviation", "Abbreviation", &DBText15, "DBText15", &DBEdit13, "DBEdit13", 600, 100},
      {&Label119, "Label119", "Title", "Title", &DBText16, "DBText16", &DBEdit14, "DBEdit14", 600, 100}};
  const RecordButtons buttons = {{{&BitBtn16, "BitBtn16"}, {&BitBtn18, "BitBtn18"}, {&BitBtn17, "BitBtn17"},
                                  {&BitBtn30, "BitBtn30"}, {&BitBtn31, "BitBtn31"}},
                                 {&BitBtn7, "BitBtn7"}};
  DBGrid10 = BuildRecordListTab(this, "DBGrid10", "DataSource11", fields, buttons, &bottom);
  kf::Connect(BitBtn7, &QPushButton::clicked, this, [] { if (Reports()) Reports()->PrintSourcesList(); });
  // setColumns replaces the whole list, so the existing columns are copied before the note is
  // added. It comes last, where SourcesTabTexts.cpp has its title.
  QVector<DBGridColumn> cols;
  for (int i = 0; i < DBGrid10->columnCount(); ++i) cols << DBGrid10->column(i);
  cols.push_back({QStringLiteral("Note"), QStringLiteral("Note"), -1});
  DBGrid10->setColumns(cols);
  Label120 = MakeLabel(this, "Label120", 4, bottom + 3);
  // The height leaves 6 pixels free above 600: with bottom at 400 the memo is 194 high.
  DBMemo2 = Place(new DBMemo(this), "DBMemo2", 130, bottom, 850, 600 - bottom - 6);
  DBMemo2->setDataSource(QStringLiteral("DataSource11"));
  DBMemo2->setDataField(QStringLiteral("Note"));
  DBMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBMemo2->setStyleSheet(QLatin1String(kLightYellow));
  MakeCountAndNavigator(this, &Label157, "Label157", &DBNavigator3, "DBNavigator3", "DataSource11", buttons);

  // Pointers to members name the table, the data source and the id counter without needing a data
  // module while the tab is being built.
  const RecordTable sources = {
      &TDM::Table5, &TDM::DataSource11, &ProgramState::Ids::LastSourceId,
      "La source selectionnée va etre supprimée\nLes données correspondantes seront definitivement "
      "perdues\n\nContinuer ?",
      "The currently selected source will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\nProceed ?"};
  RecordEditor::Setup s = RecordEditor::SetupFor(sources, DBGrid10, fields, buttons.edit, Label157);
  // The note takes the window colour only while a new source is typed; Create sets it after the
  // state change.
  s.stateChanged = [this](bool editing) {
    // Only the end of editing is handled; modifying an existing source leaves the memo yellow.
    if (!editing) DBMemo2->setStyleSheet(QLatin1String(kLightYellow));
  };
  // Every source is listed again: a source popup may have filtered them.
  s.shown = [this] {
    BindField(DBMemo2, &DM->DataSource11);
    DM->Sources().SetFiltered(false);
  };
  Editor = new RecordEditor(this, s);
  // The editor's own handler for the Create button is removed before the tab's is connected. With
  // both in place one click would create twice.
  disconnect(BitBtn18, nullptr, Editor, nullptr);
  kf::Connect(BitBtn18, &QPushButton::clicked, this, [this] { BitBtn18Click(); });
  records::OnTabShown(this, [this] { _sourcesShow(); });
  // No database is open yet.
  Editor->EnableCommands(false);
}

void SourcesTab::DatabaseOpened() { Editor->EnableCommands(true); }
void SourcesTab::DatabaseClosed(DatabaseReset) { Editor->EnableCommands(false); }

void SourcesTab::BitBtn18Click() {
  if (!DM) return;
  BindField(DBMemo2, &DM->DataSource11);
  Editor->Create();
  // The state is checked because Create need not end in a new record; the memo then keeps its
  // yellow. An empty style sheet gives it the normal window colour.
  if (DM->Sources().State() == db::DataSetState::Insert) DBMemo2->setStyleSheet(QString());
}

void SourcesTab::_sourcesShow() { Editor->TabShown(); }

void SourcesTab::ShowGridTitleColors() { DBGrid10->setTitleColors(Qt::yellow, Qt::black); }

}  // namespace kf
