// The frame of a command that runs for a while with the message loop turning (GEDCOM import and
// export, web site, PDF and workbook, the database open, the lists and checks): it refuses to start
// while another one runs, disables what would re-enter, ignores the user's input to every widget of
// the main window but the abort button, shows status, counters, progress and the abort button, holds
// the user's abort (the button, or a close of the window), and puts the window back in its
// destructor, whichever way the command ends.
#pragma once
#include <QPointer>
#include <QString>
#include <QVector>

#include <initializer_list>
#include <memory>

#include "kinfolio/app/common/CommandUser.h"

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

  // The window whose input a frame given no bar ignores while the command runs (InputOnly).
  QWidget* window = nullptr;

  // The toolbar and the tab bar only: the frame of a command that shows nothing of its own.
  CommandPanel BarsOnly() const {
    CommandPanel p;
    p.toolbar = toolbar;
    p.tabBar = tabBar;
    return p;
  }
  // The frame of a command over in a frame's time (a sort of the person list): the window ignores
  // the user's input meanwhile, but its bars are not disabled, which would grey them for that
  // moment and draw them twice.
  CommandPanel InputOnly() const;
};

class LongCommand : public CommandUser {
 public:
  // Disables the toolbar and the tab bar it is given and from then on ignores input to the window
  // that holds them (the panel's window when it has neither), but for the abort button; refuses
  // (entered() false) while another command runs.
  explicit LongCommand(const CommandPanel& panel);
  // Clears the status, shows the hidden tabs again and puts every widget the frame changed back to
  // its visibility and enabled state before the command; closes the window when a close came
  // during the command.
  ~LongCommand() override;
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
  // The status written in red.
  void SetStatusRed();
  // The panel of an export: the parts of the page that take clicks disabled, the other tabs hidden,
  // the progress bar at 0, the abort button and the status shown.
  void ShowExportPanel();
  // The panel of an import: the person list and its note give way to the five counters and their
  // captions (the last one "Nombre de conservatoires" | "Number of repositories"), then the status
  // in red. `clearCounters` empties the counters first.
  void ShowImportCounters(bool clearCounters);

  // A widget of the command's own that takes clicks while it runs (the stop button of a list).
  void KeepLive(QWidget* widget);

  void SetStatus(const QString& text) override;
  void SetProgress(int percent) override;
  // The panel's counters and their captions.
  void SetCount(int counter, int value) override;
  void SetCountCaption(int counter, const QString& caption) override;
  // Lets the window repaint and take the abort click.
  void Poll() override;
  // Poll, then whether the user asked to stop.
  bool AbortPending() const override { return abort_ || closeAsked_; }
  bool Ask(const QString& text, const QString& yes, const QString& no) override;
  void Warn(const QString& text) override;
  // Forgets an abort click made before the work began; a close of the window stays asked.
  void ClearAbort() { abort_ = false; }

  // Whether a long command runs.
  static bool Running() { return current_ != nullptr; }
  // The abort button and the stop buttons: asks the running command to stop.
  static void RequestAbort();
  // A close of `window` while a command runs: asks the command to stop and closes `window` once it
  // has ended. False when no command runs (the window closes now).
  static bool CloseWhenDone(QWidget* window);

 private:
  class InputGuard;
  struct Saved {
    QPointer<QWidget> widget;
    bool visible, enabled;
  };
  void remember(QWidget* w);

  static inline LongCommand* current_ = nullptr;
  CommandPanel panel_;
  bool entered_ = false;
  bool abort_ = false;
  bool closeAsked_ = false;
  QPointer<QWidget> closeAfter_;
  std::unique_ptr<InputGuard> guard_;
  QVector<Saved> saved_;
  QVector<QPointer<TabSheet>> hiddenTabs_;
};

}  // namespace kf
