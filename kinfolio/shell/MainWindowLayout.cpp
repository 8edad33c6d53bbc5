// The main window's widgets and start-up: the toolbar, the page control with its tabs, the creation
// and first show handlers, and the switch of every text to the current language.
// TForm1 is defined in four files: MainWindowLayout.cpp (widgets, start-up, language),
// MainWindowCommands.cpp (toolbar commands), MainWindowDatabase.cpp (open, reset, close) and
// MainWindowServices.cpp (what the subsystems ask of the main window).
#include "kinfolio/shell/MainWindow.h"

#include <array>
#include <functional>

#include <QDateTime>
#include <QDir>
#include <QCheckBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>
#include <QScreen>
#include <QStyle>

#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/checks/StatsTab.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/MultimediaTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/app/common/EventTypes.h"
#include "kinfolio/app/GedcomDateCheck.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/QtTranslations.h"
#include "platform/forms/FormBuilder.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/app/LanguageChooser.h"
#include "kinfolio/shell/ConfigurationDialog.h"
#include "kinfolio/shell/LanguageTexts.h"
#include "kinfolio/shell/DatabaseCommands.h"
#include "kinfolio/shell/OpenDatabase.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/Settings.h"
#include "kinfolio/app/SkinRule.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/StorableText.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

TForm1* Form1 = nullptr;

namespace {

QListWidget* MakeHiddenList(QWidget* parent, const char* name, const QStringList& items) {
  auto* l = Place(new QListWidget(parent), name, 0, 0, 100, 100);
  l->addItems(items);
  l->hide();
  return l;
}

QStringList ItemsOf(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Asks before the page control leaves its page, by a click on another title, a key or the wheel over
// the titles, or Ctrl+Tab: a refusal keeps the page.
class PageLeaveGuard : public QObject {
 public:
  PageLeaveGuard(QTabWidget* pages, std::function<bool()> mayLeave)
      : QObject(pages), bar_(pages->tabBar()), mayLeave_(std::move(mayLeave)) {
    pages->installEventFilter(this);
    bar_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (Leaves(watched, event) && !mayLeave_()) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  // Reads only the tab bar, kept from the start: the page control may be part way through its
  // destruction when its last events come here.
  bool Leaves(QObject* watched, QEvent* event) const {
    QTabBar* bar = bar_;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        if (watched != bar) return false;
        const int at = bar->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        return at >= 0 && at != bar->currentIndex();
      }
      case QEvent::Wheel: return watched == bar;
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == bar) return true;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        return ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                        key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown);
      }
      default: return false;
    }
  }

  QTabBar* bar_;
  std::function<bool()> mayLeave_;
};

}  // namespace

bool TForm1::PendingEditsStorable() const {
  if (!DM || !PS.database.DatabaseOpen) return true;
  // A row being edited would be written as the page is left: a text it cannot store keeps the user on
  // the page with the editors' message, and nothing else changes.
  for (db::Table* table : DM->AllTables())
    if (table->Active() && table->State() != db::DataSetState::Browse && !CheckStorableText(table, PS.French()))
      return false;
  return true;
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Kinfolio"));
  resize(1004, 736);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setIconSize(QSize(24, 24));
  addToolBar(ToolBar1);
  auto tool = [this](const char* name, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QLatin1String(name));
    b->setIcon(style()->standardIcon(icon));
    b->setAutoRaise(true);
    ToolBar1->addWidget(b);
    return b;
  };
  auto separator = [this](const char* name) { ToolBar1->addSeparator()->setObjectName(QLatin1String(name)); };
  ToolButton6 = tool("ToolButton6", QStyle::SP_FileIcon);
  ToolButton2 = tool("ToolButton2", QStyle::SP_DialogOpenButton);
  ToolButton20 = tool("ToolButton20", QStyle::SP_DialogCloseButton);
  ToolButton12 = tool("ToolButton12", QStyle::SP_FileDialogDetailedView);
  ToolButton9 = tool("ToolButton9", QStyle::SP_TrashIcon);
  ToolButton13 = tool("ToolButton13", QStyle::SP_DialogSaveButton);
  ToolButton14 = tool("ToolButton14", QStyle::SP_BrowserReload);
  separator("ToolButton18");
  ToolButton1 = tool("ToolButton1", QStyle::SP_ArrowDown);
  ToolButton5 = tool("ToolButton5", QStyle::SP_ArrowUp);
  ToolButton4 = tool("ToolButton4", QStyle::SP_FileDialogStart);
  ToolButton3 = tool("ToolButton3", QStyle::SP_FileDialogContentsView);
  ToolButton23 = tool("ToolButton23", QStyle::SP_FileDialogInfoView);
  ToolButton16 = tool("ToolButton16", QStyle::SP_DriveNetIcon);
  separator("ToolButton19");
  ToolButton7 = tool("ToolButton7", QStyle::SP_MessageBoxWarning);
  ToolButton8 = tool("ToolButton8", QStyle::SP_FileDialogListView);
  ToolButton15 = tool("ToolButton15", QStyle::SP_FileDialogNewFolder);
  ToolButton17 = tool("ToolButton17", QStyle::SP_ComputerIcon);
  ToolButton21 = tool("ToolButton21", QStyle::SP_DesktopIcon);
  ToolButton21->setToolTip(QStringLiteral("Skin"));
  // The skin button stays invisible: the skin is switched in the configuration window.
  for (QAction* a : ToolBar1->actions())
    if (ToolBar1->widgetForAction(a) == ToolButton21) a->setVisible(false);
  ToolButton11 = tool("ToolButton11", QStyle::SP_DialogHelpButton);
  ToolButton22 = tool("ToolButton22", QStyle::SP_MessageBoxInformation);
  ToolButton10 = tool("ToolButton10", QStyle::SP_TitleBarCloseButton);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client);
  Label105 = MakeLabel(client, "Label105", 8, 380);
  Label106 = MakeLabel(client, "Label106", 220, 380);
  PageControl1 = Place(new QTabWidget(client), "PageControl1", 0, 0, 1004, 700);
  _pedigree = new PedigreeTab;
  _pedigree->attach(PageControl1, QStringLiteral("PEDIGREE"));
  _persons = new PersonsTab;
  _persons->attach(PageControl1, QStringLiteral("PERSONS"));
  _events = new EventsTab;
  _events->attach(PageControl1, QStringLiteral("EVENTS"));
  _multimedia = new MultimediaTab;
  _multimedia->attach(PageControl1, QStringLiteral("MULTIMEDIA"));
  _seek = new SeekTab;
  _seek->attach(PageControl1, QStringLiteral("FIND Persons"));
  _seek_events = new SeekEventsTab;
  _seek_events->attach(PageControl1, QStringLiteral("FIND Events"));
  _families = new FamiliesTab;
  _families->attach(PageControl1, QStringLiteral("Families"));
  _sources = new SourcesTab;
  _sources->attach(PageControl1, QStringLiteral("Sources"));
  _repositories = new RepositoriesTab;
  _repositories->attach(PageControl1, QStringLiteral("Repositories"));
  _stats = new StatsTab;
  _stats->attach(PageControl1, QStringLiteral("Tools"));
  PageControl1->raise();
  new PageLeaveGuard(PageControl1, [this] { return PendingEditsStorable(); });

  ListBox_E = MakeHiddenList(client, "ListBox_E", EventTypeListItems(EventTypeList::EnglishCivil));
  ListBox_F = MakeHiddenList(client, "ListBox_F", EventTypeListItems(EventTypeList::FrenchCivil));
  ListBox_E_Religious =
      MakeHiddenList(client, "ListBox_E_Religious", EventTypeListItems(EventTypeList::EnglishReligious));
  ListBox_F_Religieux =
      MakeHiddenList(client, "ListBox_F_Religieux", EventTypeListItems(EventTypeList::FrenchReligious));

  ConnectDatabaseCommands();
  _events->OnDateFormatWarningChanged([this](bool ticked) { DateFormatWarningChanged(ticked); });
  SetMainWindow(this);
  // The event editor's date fields use the strict date check.
  SetGedcomDateValidator([](const QString& text) { return ValidateGedcomDate(text); });
  FormCreate();
}

void TForm1::FormCreate() {
  PS.database.DatabaseOpen = false;
  SetDatabaseToolbar(false);
  ReadRegistryProgramDir();
  // The current folder is set once, here, and never changed afterwards.
  if (!PS.settings.ProgramDir.isEmpty()) QDir::setCurrent(PS.settings.ProgramDir);
  ReadConfigFile();
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  PS.settings.StartDate = locale.toString(now.date(), QLocale::ShortFormat);
  PS.settings.StartTime = locale.toString(now.time(), QLocale::LongFormat);
  PS.settings.EventTypeBoxesAllTicked = true;
}

void TForm1::SetDatabaseToolbar(bool open) {
  ToolButton12->setEnabled(!open);
  for (QToolButton* b : {ToolButton3, ToolButton5, ToolButton7, ToolButton13}) b->setEnabled(open);
  ToolButton14->setEnabled(!open);
  ToolButton16->setEnabled(open);
  ToolButton17->setEnabled(!open);
  ToolButton20->setEnabled(open);
  ToolButton23->setEnabled(open);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TForm1::DateFormatWarningChanged(bool ticked) {
  PS.settings.Config.DateFormatWarningByte = ticked ? 'Y' : 'N';
  if (!WriteConfigField({ConfigField::DateFormatWarning}, true))
    Dialogs().Error(Tr("Le fichier \n\n%1\n\nne peut pas étre reécrit", "The file \n\n%1\n\ncannot be rewrited",
                       PS.settings.ConfigFilePath));
}

void TForm1::FormShow() {
  Form17->ShowBothLanguagesPrompts();
  if (PS.settings.LanguageCode == '?') Dialogs().ExecModal(*Form17);

  const QScreen* s = screen();
  PS.settings.SkinOn = SkinWanted(PS.settings.Config.SkinActiveByte, s ? s->size() : QSize());
  SkinData1.setActive(PS.settings.SkinOn);

  PS.settings.AutoSaveEnabled = PS.settings.Config.AutoSaveByte == 'Y';
  Form9->ShowAutoSave(PS.settings.AutoSaveEnabled);
  // Unticking the box runs its handler, which stores the setting.
  _events->ShowDateFormatWarning(PS.settings.Config.DateFormatWarningByte == 'Y');

  ApplyLanguage();

  PS.navigation.LocateCaseInsensitive = true;
  PageControl1->setCurrentIndex(0);

  ShowDatabaseTabs(false);

  _events->PlaceEventCount();
  Form12->SizeResultColumns();

  PointDatasetsAt(PS.settings.DatabasesDir);
  FinishInterruptedWork(PS.settings.DatabasesDir);
  OpenCommandLineDatabase();
}


void TForm1::ApplyLanguage() {
  const bool french = PS.French();
  UseQtTranslations(french);
  const QStringList civil = ItemsOf(french ? ListBox_F : ListBox_E);
  const QStringList religious = ItemsOf(french ? ListBox_F_Religieux : ListBox_E_Religious);
  _events->FillEventTypePickers(civil, religious);
  _seek_events->FillEventTypePickers(civil, religious);
  _seek->ShowButtonCaptions(french);
  _seek_events->ShowButtonCaptions(french);
  // While a database is open the status line and the two record counts show what their handlers
  // wrote; the table's placeholders would hide the real state.
  const bool keepRuntimeLabels = PS.database.DatabaseOpen;
  ApplyLanguageTable(LanguageTextTable(), french, WindowByClassName, [keepRuntimeLabels](const LanguageTextRow& row) {
    return keepRuntimeLabels && row.window == QLatin1String("TForm1") &&
           (row.component == QLatin1String("Label15") || row.component == QLatin1String("Label72") ||
            row.component == QLatin1String("Label146"));
  });
  // Those of them that show the open database's state say it again in the new language; a long
  // command's status is left as it is.
  if (keepRuntimeLabels) {
    _pedigree->RestateLoadedStatus(french);
    _seek->RestateRecordsFound(french);
    _seek_events->RestateRecordsFound(french);
    // The page's texts made from the data (the events grid's event names) follow at once. A list that
    // shows nobody has no row to draw: the page stays as it is.
    if (DM && DM->PersonList().Active() && !DM->PersonList().IsEmpty()) ShowPedigree();
  }
}

}  // namespace kf
