// The frame of a command that runs for a while with the message loop turning (GEDCOM import and
// export, web site, PDF and workbook): it refuses to start while another one runs, disables what
// would re-enter, shows status, counters, progress and the abort button, polls the abort, and puts
// the window back in its destructor, whichever way the command ends.
#pragma once
#include <QPointer>
#include <QString>
#include <QVector>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kf {

class TabSheet;

// The widgets of the main window that a long command uses; the main window fills it.
struct CommandPanel {
  QWidget* toolbar = nullptr;  // disabled while a command runs
  QWidget* tabBar = nullptr;   // disabled while a command runs
  QVector<TabSheet*> otherTabs;  // the tabs beside the pedigree page, hidden on request
  QLabel* status = nullptr;
  QProgressBar* progress = nullptr;
  QPushButton* abort = nullptr;
  // The five counters of the import (families, persons, events, sources, repositories) and the
  // captions beside them; the export uses the last pair for its own counter.
  QVector<QLineEdit*> counters;
  QVector<QLabel*> counterCaptions;
  QWidget* personList = nullptr;  // the person list and its note, hidden while the counters show
  QWidget* personNote = nullptr;
  QVector<QWidget*> page;   // the parts of the pedigree page that take clicks
  QVector<QWidget*> hints;  // the small pictures that hint at events, spouses, children and sources
};

class LongCommand {
 public:
  // Disables the toolbar and the tab bar; refuses (entered() false) while another command runs.
  // `abortFlag` is the flag the abort button's handler sets; it is cleared here.
  explicit LongCommand(const CommandPanel& panel, bool* abortFlag = nullptr);
  // Clears the status, shows the hidden tabs again and puts every widget the frame changed back to
  // its visibility and enabled state before the command.
  ~LongCommand();
  LongCommand(const LongCommand&) = delete;
  LongCommand& operator=(const LongCommand&) = delete;

  // False when another long command runs: this one must return at once (the frame changed nothing).
  bool entered() const { return entered_; }
  const CommandPanel& panel() const { return panel_; }

  // What the command shows or disables while it runs; each is put back at the end.
  void Show(std::initializer_list<QWidget*> widgets);
  void Hide(std::initializer_list<QWidget*> widgets);
  void Disable(const QVector<QWidget*>& widgets);
  void ShowProgress();  // the progress bar, at 0
  void ShowAbort();     // the abort button
  void HideOtherTabs();

  void SetStatus(const QString& text);
  void SetProgress(int percent);
  // Lets the window repaint and take clicks.
  void Poll();
  // Poll, then whether the user asked to stop.
  bool AbortRequested();

 private:
  struct Saved {
    QPointer<QWidget> widget;
    bool visible, enabled;
  };
  void remember(QWidget* w);

  static inline bool running_ = false;
  CommandPanel panel_;
  bool* abortFlag_;
  bool entered_ = false;
  QVector<Saved> saved_;
  QVector<QPointer<TabSheet>> hiddenTabs_;
};

}  // namespace kf
