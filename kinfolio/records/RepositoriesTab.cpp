/*
 * Puts the Repositories tab together from the shared record tab parts. The constructor describes
 * the fields and buttons, has the builders create them, and passes the results to a RecordEditor
 * working on Table6. From then on the tab mostly forwards: being shown, and a database opening or
 * closing, all go to the editor.
 */
#include "kinfolio/records/RepositoriesTab.h"

#include "kinfolio/app/Printouts.h"

#include "kinfolio/records/RecordsShared.h"
#include "platform/dialogs/Connect.h"

namespace kf {

RepositoriesTab::RepositoriesTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_repositories"));
  // The key has to stay first, since SetupFor takes the front field as the key. The last two
  // numbers of a row are the width and the longest text.
  const QVector<RecordField> fields = {
      {&Label121, "Label121", "Repository_id", "Repository id", &DBText17, "DBText17", &DBEdit15, "DBEdit15", 100, 0},
      {&Label122, "Label122", "Name", "Name", &DBText18, "DBText18", &DBEdit16, "DBEdit16", 600, 80},
      {&Label123, "Label123", "Address", "Address", &DBText19, "DBText19", &DBEdit17, "DBEdit17", 850, 255},
      {&Label124, "Label124", "Phone", "Phone", &DBText20, "DBText20", &DBEdit18, "DBEdit18", 250, 25}};
  // The order is modify, create, remove, write, cancel, which is why BitBtn21 stands before
  // BitBtn20.
  const RecordButtons buttons = {{{&BitBtn19, "BitBtn19"}, {&BitBtn21, "BitBtn21"}, {&BitBtn20, "BitBtn20"},
                                  {&BitBtn32, "BitBtn32"}, {&BitBtn33, "BitBtn33"}},
                                 {&BitBtn8, "BitBtn8"}};
  DBGrid11 = BuildRecordListTab(this, "DBGrid11", "DataSource12", fields, buttons);
  kf::Connect(BitBtn8, &QPushButton::clicked, this, [] { if (Reports()) Reports()->PrintRepositoriesList(); });
  MakeCountAndNavigator(this, &Label158, "Label158", &DBNavigator4, "DBNavigator4", "DataSource12", buttons);

  // These are member pointers, not objects, so no data module is needed yet. The source must be
  // the one named to the builders above, DataSource12.
  const RecordTable repositories = {
      &TDM::Table6, &TDM::DataSource12, &ProgramState::Ids::LastRepositoryId,
      "Le conservatoire selectionné va etre supprimé\nLes données correspondantes seront definitivement "
      "perdues\n\nContinuer ?",
      "The currently selected repository will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\nProceed ?"};
  Editor = new RecordEditor(this, RecordEditor::SetupFor(repositories, DBGrid11, fields, buttons.edit, Label158));
  // Comes after Editor is set, because the handler uses it.
  records::OnTabShown(this, [this] { _repositoriesShow(); });
  // No database is open yet.
  Editor->EnableCommands(false);
}

void RepositoriesTab::DatabaseOpened() { Editor->EnableCommands(true); }
void RepositoriesTab::DatabaseClosed(DatabaseReset) { Editor->EnableCommands(false); }

void RepositoriesTab::_repositoriesShow() { Editor->TabShown(); }

void RepositoriesTab::ShowGridTitleColors() { DBGrid11->setTitleColors(Qt::yellow, Qt::black); }

}  // namespace kf
