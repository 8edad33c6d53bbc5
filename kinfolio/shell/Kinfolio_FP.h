// Main window of Kinfolio: frame, toolbar and page control, start-up and close-down.
#pragma once
#include <QListWidget>
#include <QMainWindow>
#include <QSize>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "platform/skin/SkinData.h"

class QLabel;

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

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Creation handler: registry entry, current folder, settings file, start date and time.
  void FormCreate();
  // First show: language chooser, skin, options, texts, the start layout of the page control and the
  // grids, then the database named on the command line.
  void FormShow();
  // Every static text of the main window and of the language-switched windows in the current language.
  void ApplyLanguage();
  // The toolbar and buttons as they stand while no database is open.
  void SetNoDatabaseToolbar();
  // Opens the database given as the only command-line argument.
  void OpenCommandLineDatabase();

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

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool shown_ = false;
};

extern TForm1* Form1;

}  // namespace kf
