#include "kinfolio/records/RepositoriesTab.h"

#include "kinfolio/app/Printouts.h"

#include "kinfolio/records/RecordsShared.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

RepositoriesTab::RepositoriesTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_repositories"));
  DBGrid11 = BuildRecordListTab(
      this, "DBGrid11", "DataSource12",
      {{&Label121, "Label121", "Repository_id", "Repository id", &DBText17, "DBText17", &DBEdit15, "DBEdit15", 100, 0},
       {&Label122, "Label122", "Name", "Name", &DBText18, "DBText18", &DBEdit16, "DBEdit16", 600, 80},
       {&Label123, "Label123", "Address", "Address", &DBText19, "DBText19", &DBEdit17, "DBEdit17", 850, 255},
       {&Label124, "Label124", "Phone", "Phone", &DBText20, "DBText20", &DBEdit18, "DBEdit18", 250, 25}},
      {{{&BitBtn19, "BitBtn19"}, {&BitBtn21, "BitBtn21"}, {&BitBtn20, "BitBtn20"}, {&BitBtn32, "BitBtn32"},
        {&BitBtn33, "BitBtn33"}},
       {&BitBtn8, "BitBtn8"}});
  kf::Connect(BitBtn8, &QPushButton::clicked, this, [] { if (Reports()) Reports()->PrintRepositoriesList(); });
  Label158 = MakeLabel(this, "Label158", 880, 610, QString(), 60, 16);
  Label158->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label158->setStyleSheet(QStringLiteral("font-weight: bold;"));
  DBNavigator4 = Place(new DBNavigator(this), "DBNavigator4", 600, 604, 200, 25);
  DBNavigator4->setDataSource(QStringLiteral("DataSource12"));
  DBNavigator4->hide();
  BitBtn32->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

  RecordEditor::Setup s;
  s.table = &TDM::Table6;
  s.source = &TDM::DataSource12;
  s.keyField = "Repository_id";
  s.lastId = &ProgramState::Ids::LastRepositoryId;
  s.texts = {DBText17, DBText18, DBText19, DBText20};
  s.edits = {DBEdit16, DBEdit17, DBEdit18};
  s.keyEdit = DBEdit15;
  s.count = Label158;
  s.modify = BitBtn19;
  s.create = BitBtn21;
  s.remove = BitBtn20;
  s.write = BitBtn32;
  s.cancel = BitBtn33;
  s.deleteFr = "Le conservatoire selectionné va etre supprimé\nLes données correspondantes seront definitivement "
               "perdues\n\nContinuer ?";
  s.deleteEn = "The currently selected repository will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\nProceed ?";
  Editor = new RecordEditor(this, s);
  records::OnTabShown(this, [this] { _repositoriesShow(); });
}

void RepositoriesTab::_repositoriesShow() {
  records::EditorTabShown(this);
  Editor->Browse();
  if (!DM) return;
  if (BoundSource(DBGrid11) != &DM->DataSource12) BindGrid(DBGrid11, &DM->DataSource12);
  Editor->ShowCount();
}

}  // namespace kf
