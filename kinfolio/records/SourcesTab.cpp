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
  int bottom = 0;
  DBGrid10 = BuildRecordListTab(
      this, "DBGrid10", "DataSource11",
      {{&Label91, "Label91", "Source_id", "Source id", &DBText10, "DBText10", &DBEdit5, "DBEdit5", 100, 0},
       {&Label112, "Label112", "Author", "Author", &DBText11, "DBText11", &DBEdit9, "DBEdit9", 600, 100},
       {&Label114, "Label114", "Publication", "Publication", &DBText12, "DBText12", &DBEdit10, "DBEdit10", 600, 100},
       {&Label116, "Label116", "Repository", "Repository", &DBText13, "DBText13", &DBEdit11, "DBEdit11", 100, 10},
       {&Label117, "Label117", "Texte", "Text", &DBText14, "DBText14", &DBEdit12, "DBEdit12", 850, 255},
       {&Label118, "Label118", "Abbreviation", "Abbreviation", &DBText15, "DBText15", &DBEdit13, "DBEdit13", 600, 100},
       {&Label119, "Label119", "Title", "Title", &DBText16, "DBText16", &DBEdit14, "DBEdit14", 600, 100}},
      {{{&BitBtn16, "BitBtn16"}, {&BitBtn18, "BitBtn18"}, {&BitBtn17, "BitBtn17"}, {&BitBtn30, "BitBtn30"},
        {&BitBtn31, "BitBtn31"}},
       {&BitBtn7, "BitBtn7"}},
      &bottom);
  kf::Connect(BitBtn7, &QPushButton::clicked, this, [] { if (Reports()) Reports()->PrintSourcesList(); });
  QVector<DBGridColumn> cols;
  for (int i = 0; i < DBGrid10->columnCount(); ++i) cols << DBGrid10->column(i);
  cols.push_back({QStringLiteral("Note"), QStringLiteral("Note"), -1});
  DBGrid10->setColumns(cols);
  Label120 = MakeLabel(this, "Label120", 4, bottom + 3);
  DBMemo2 = Place(new DBMemo(this), "DBMemo2", 130, bottom, 850, 600 - bottom - 6);
  DBMemo2->setDataSource(QStringLiteral("DataSource11"));
  DBMemo2->setDataField(QStringLiteral("Note"));
  DBMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBMemo2->setStyleSheet(QLatin1String(kLightYellow));
  Label157 = MakeLabel(this, "Label157", 880, 610, QString(), 60, 16);
  Label157->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label157->setStyleSheet(QStringLiteral("font-weight: bold;"));
  DBNavigator3 = Place(new DBNavigator(this), "DBNavigator3", 600, 604, 200, 25);
  DBNavigator3->setDataSource(QStringLiteral("DataSource11"));
  DBNavigator3->hide();
  BitBtn30->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

  RecordEditor::Setup s;
  s.table = &TDM::Table5;
  s.source = &TDM::DataSource11;
  s.keyField = "Source_id";
  s.lastId = &ProgramState::Ids::LastSourceId;
  s.texts = {DBText10, DBText11, DBText12, DBText13, DBText14, DBText15, DBText16};
  s.edits = {DBEdit9, DBEdit10, DBEdit11, DBEdit12, DBEdit13, DBEdit14};
  s.keyEdit = DBEdit5;
  s.count = Label157;
  s.modify = BitBtn16;
  s.create = BitBtn18;
  s.remove = BitBtn17;
  s.write = BitBtn30;
  s.cancel = BitBtn31;
  s.deleteFr = "La source selectionnée va etre supprimée\nLes données correspondantes seront definitivement "
               "perdues\n\nContinuer ?";
  s.deleteEn = "The currently selected source will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\nProceed ?";
  // The note takes the window colour only while a new source is typed; Create sets it after the
  // state change.
  s.stateChanged = [this](bool editing) {
    if (!editing) DBMemo2->setStyleSheet(QLatin1String(kLightYellow));
  };
  Editor = new RecordEditor(this, s);
  disconnect(BitBtn18, nullptr, Editor, nullptr);
  kf::Connect(BitBtn18, &QPushButton::clicked, this, [this] { BitBtn18Click(); });
  records::OnTabShown(this, [this] { _sourcesShow(); });
}

void SourcesTab::BitBtn18Click() {
  if (!DM) return;
  BindField(DBMemo2, &DM->DataSource11);
  Editor->Create();
  if (DM->Sources().State() == db::DataSetState::Insert) DBMemo2->setStyleSheet(QString());
}

void SourcesTab::_sourcesShow() {
  records::EditorTabShown(this);
  Editor->Browse();
  if (!DM) return;
  BindField(DBMemo2, &DM->DataSource11);
  if (BoundSource(DBGrid10) != &DM->DataSource11) BindGrid(DBGrid10, &DM->DataSource11);
  DM->Sources().SetFiltered(false);
  Editor->ShowCount();
}

}  // namespace kf
