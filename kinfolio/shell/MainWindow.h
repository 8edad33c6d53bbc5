// Main window of Kinfolio: frame, toolbar and page control, start-up and close-down.
// Its methods are in MainWindowLayout.cpp, MainWindowCommands.cpp, MainWindowDatabase.cpp and
// MainWindowServices.cpp, each file's first comment says which part.
#pragma once
#include <QListWidget>
#include <QMainWindow>
#include <QSize>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QVector>

#include "kinfolio/app/DatabasePage.h"
#include "kinfolio/app/MainWindowPort.h"
#include "platform/skin/SkinData.h"

class QLabel;

namespace kf {
class TabSheet;
}

namespace kf {

class PedigreeTab;
class PersonsTab;
class EventsTab;
class MultimediaTab;
class SeekTab;
class SeekEventsTab;
class StatsTab;
class FamiliesTab;
class SourcesTab;
class RepositoriesTab;

class TForm1 : public QMainWindow, public MainWindowPort {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Creation handler: registry entry, current folder, settings file, start date and time.
  void FormCreate();
  // First show: language chooser, skin, options, texts, the start layout of the page control and the
  // grids, then the database named on the command line.
  void FormShow();
  // Every static text of the main window and of the language-switched windows in the current language.
  void ApplyLanguage();
  // True when every row being edited can be stored; otherwise the editors' message is shown.
  bool PendingEditsStorable() const;
  // The toolbar as it stands while a database is open, or while none is.
  void SetDatabaseToolbar(bool open);
  // Opens the database given as the only command-line argument.
  void OpenCommandLineDatabase();

  // Which command runs the reset; each differs a little from the common one (DatabasePage.h).
  using ResetKind = DatabaseReset;
  // Back to the state without an open database.
  void ResetToNoDatabase(ResetKind kind = ResetKind::Common);
  // Closes the six tables, gives up the database's lock and leaves the toolbar as without a database.
  void CloseDatabaseTables();
  // Open an existing database (from the dialog, or the command-line path once).
  void ToolButton2Click();
  // Quit.
  void ToolButton10Click();
  // Close handler: automatic backup when due, tables closed, toolbar to the no-database state.
  void FormClose();
  // The tabs other than the pedigree shown (a database is open) or hidden.
  void ShowDatabaseTabs(bool open);
  // The pages that set themselves up at an open and a reset, in the order they do it.
  QVector<DatabasePage*> DatabasePages() const;
  // Every table and query of the data module looks in this folder.
  void PointDatasetsAt(const QString& folder);
  // The pedigree page's operations (see PedigreeTab.h).
  void ShowPedigree() override;
  void RefreshLetterButtons() override;
  void RefreshLetterButtonsAfterEdit(const QString& before, const QString& after) override;
  void LeaveFastFindMode() override;
  void JumpToPerson(int personId, bool leaveFastFind, JumpLocate locate, const NotFoundTexts& notFound,
                    JumpForm form) override;
  QVector<QPushButton*> LetterButtons() const;

  // The rest of what the subsystems may ask of the main window (MainWindowPort.h).
  QWidget* Window() override { return this; }
  void ShowPersonCount(int count) override;
  void EnablePersonButtons(bool enabled) override;
  bool EventsTabShown() const override;
  void SetEventCount(int count) override;
  void ReapplyEventsFilter() override;
  void RefreshEventDetails() override;
  void RefreshMultimediaOwner() override;
  void ShowFamilyCount(int count) override;
  QVector<QStringList> PedigreeEventRows() override;
  void PedigreeRedrawn() override;
  void HighlightTab(QWidget* tab) override;
  void PersonPicked(int personId) override;
  void CurrentPersonSexRead(const QString& sex) override;
  void CurrentPersonEventsFiltered(const QString& filter, std::optional<int> count) override;
  void ShowPedigreeSortOnPersonsTab(PersonField sortedBy) override;
  void ShowPersonsTabSortOnPedigree(PersonField sortedBy) override;
  void PersonListReloading() override;
  void PersonListReloaded() override;
  void ResetBeforeImport() override { ResetToNoDatabase(ResetKind::Common); }
  void ShowPedigreePage() override;
  CommandPanel Panel() override;
  void SetSkinActive(bool on) override { SkinData1.setActive(on); }
  void BookmarkStore(int slot) override;
  void BookmarkClear(int slot) override;
  // The tab sheets beside the pedigree page.
  QVector<TabSheet*> OtherTabs() const;
  // Connects the toolbar buttons of the database commands to their handlers.
  void ConnectDatabaseCommands();
  // The events tab's date-format warning box changed state (by the user or by code): the setting is
  // stored at once in the settings file, which is created when missing.
  void DateFormatWarningChanged(bool ticked);  // the events page's box: the setting stored

  // Toolbar commands on the database files and the small commands (MainWindowCommands.cpp).
  void ToolButton6Click();   // new database
  void ToolButton12Click();  // rename a database
  void ToolButton9Click();   // destroy a database
  void ToolButton20Click();  // close the database
  void ToolButton13Click();  // zip backup
  void ToolButton14Click();  // restore a zip backup
  void ToolButton7Click();   // checks window
  void ToolButton8Click();   // calendar
  void ToolButton11Click();  // help
  void ToolButton15Click();  // notepad
  void ToolButton17Click();  // configuration
  void ToolButton22Click();  // about box
  void BitBtn34Click();      // abort of the running export or import

  // Toolbar (ToolButton18 and ToolButton19 are separators)
  QToolBar* ToolBar1;
  QToolButton *ToolButton1, *ToolButton2, *ToolButton3, *ToolButton4, *ToolButton5, *ToolButton6, *ToolButton7,
      *ToolButton8, *ToolButton9, *ToolButton10, *ToolButton11, *ToolButton12, *ToolButton13, *ToolButton14,
      *ToolButton15, *ToolButton16, *ToolButton17, *ToolButton20, *ToolButton21, *ToolButton22, *ToolButton23;

  QTabWidget* PageControl1;
  PedigreeTab* _pedigree;
  PersonsTab* _persons;
  EventsTab* _events;
  MultimediaTab* _multimedia;
  SeekTab* _seek;
  SeekEventsTab* _seek_events;
  FamiliesTab* _families;
  SourcesTab* _sources;
  RepositoriesTab* _repositories;
  StatsTab* _stats;

  // Placed on the window itself, behind the page control.
  QLabel *Label105, *Label106;
  // Hidden sources of the event-type pickers.
  QListWidget *ListBox_E, *ListBox_F, *ListBox_E_Religious, *ListBox_F_Religieux;

  SkinData SkinData1;

  // GEDCOM exchange
  // Import a GEDCOM file into a new database named after the file; no database is open afterwards.
  void ToolButton1Click();
  // Export the open database to GedcomDir + its base name + ".ged".
  void ToolButton5Click();
  // Connects the import and export buttons.
  void ConnectGedcomCommands();

  // Workbook exchange
  // Export the open database to ExcelDir + its base name + ".xlsx".
  void ToolButton3Click();
  // Import a workbook (.xlsx or .xls) into a new database named after the file.
  void ToolButton4Click();
  void ConnectExcelCommands();
  // Web site and PDF export
  void ToolButton16Click();  // static web site of the open database
  void ToolButton23Click();  // PDF file with one page per person
  void ConnectPublishCommands();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shown_ = false;
};

extern TForm1* Form1;

}  // namespace kf
