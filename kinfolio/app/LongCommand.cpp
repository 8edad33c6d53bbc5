/*
 * Holds a window in a working state while a lengthy command runs, and puts it back when the
 * LongCommand object is destroyed. The constructor disables the toolbar and tab bar and starts
 * filtering input; Show, Hide and Disable record a widget's state before changing it, and the
 * destructor plays those records back. The running command is registered in current_, through
 * which RequestAbort and CloseWhenDone reach it from event handlers run by Poll.
 */
#include "kinfolio/app/LongCommand.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "kinfolio/app/Texts.h"
#include "platform/dbaware/TabSheet.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

// Swallows the user's input to every widget of one window but the live ones, for as long as the
// command runs: a click, a key or a wheel turn on the page would start work on the tables the
// command reads. Windows shown during the command (its questions and messages) take input as usual.
class LongCommand::InputGuard : public QObject {
 public:
  // The filter sits on the application because input goes straight to child widgets, which a
  // filter on the window alone would not see.
  explicit InputGuard(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~InputGuard() override { qApp->removeEventFilter(this); }
  void KeepLive(QWidget* w) {
    if (w) live_.push_back(w);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsInput(event->type()) || !window_) return false;
    QWidget* target = WidgetOf(watched);
    if (!target || target->window() != window_) return false;
    // Children of a live widget pass too, so a live panel keeps its buttons working.
    for (const QPointer<QWidget>& w : live_)
      if (w && (target == w || w->isAncestorOf(target))) return false;
    return true;
  }

 private:
  static bool IsInput(QEvent::Type t) {
    switch (t) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }
  // The widget an event goes to: the receiver, or the widget that owns a shortcut or an action.
  static QWidget* WidgetOf(QObject* o) {
    // An object with no widget among its parents gives null, and eventFilter lets its event
    // through.
    for (; o; o = o->parent())
      if (o->isWidgetType()) return static_cast<QWidget*>(o);
    return nullptr;
  }

  QPointer<QWidget> window_;
  QVector<QPointer<QWidget>> live_;
};

// Carries over the window alone, so a command on the result blocks input without greying, hiding
// or showing anything.
CommandPanel CommandPanel::InputOnly() const {
  CommandPanel p;
  p.window = window ? window : toolbar ? toolbar->window() : tabBar ? tabBar->window() : nullptr;
  return p;
}

LongCommand::LongCommand(const CommandPanel& panel) : panel_(panel) {
  // A command started inside another stops here: it installs no guard, and the outer one stays
  // current.
  if (current_) return;
  current_ = this;
  entered_ = true;
  for (QWidget* w : {panel_.toolbar, panel_.tabBar}) {
    remember(w);
    if (w) w->setEnabled(false);
  }
  if (QWidget* anchor = panel_.toolbar ? panel_.toolbar : panel_.tabBar ? panel_.tabBar : panel_.window) {
    // Any anchor will do, since window() climbs to the top-level window that the guard compares
    // against.
    guard_ = std::make_unique<InputGuard>(anchor->window());
    guard_->KeepLive(panel_.abort);
  }
}

LongCommand::~LongCommand() {
  if (!entered_) return;
  guard_.reset();
  if (panel_.status) panel_.status->clear();
  for (const QPointer<TabSheet>& t : hiddenTabs_)
    if (t) t->setTabVisible(true);
  // Put back in reverse order, so that a widget remembered twice ends as it first was.
  for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
    if (!it->widget) continue;
    it->widget->setEnabled(it->enabled);
    it->widget->setVisible(it->visible);
  }
  current_ = nullptr;
  // The close comes once the command's caller has returned too (its last message shown).
  if (closeAfter_) {
    // The timer fires from the event loop, after current_ was cleared, so unless another command
    // has begun CloseWhenDone then returns false.
    QPointer<QWidget> window = closeAfter_;
    QTimer::singleShot(0, window, [window] {
      if (window) window->close();
    });
  }
}

void LongCommand::remember(QWidget* w) {
  // isHidden() reads the widget's own flag. isVisible() would also be false for a widget on an
  // unselected page, which would then come back hidden.
  if (w) saved_.push_back({w, !w->isHidden(), !w->testAttribute(Qt::WA_Disabled)});
}

void LongCommand::Show(std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets)
    if (w) {
      remember(w);
      w->show();
    }
}

void LongCommand::Hide(std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets)
    if (w) {
      remember(w);
      w->hide();
    }
}

void LongCommand::Disable(const QVector<QWidget*>& widgets) {
  for (QWidget* w : widgets)
    if (w) {
      remember(w);
      w->setEnabled(false);
    }
}

void LongCommand::ShowProgress() {
  if (!panel_.progress) return;
  // Reset before the bar appears, so it does not open on the previous command's value.
  panel_.progress->setValue(0);
  Show({panel_.progress});
}

void LongCommand::ShowAbort() { Show({panel_.abort}); }

void LongCommand::HideOtherTabs() {
  // Tabs that were already invisible are not recorded, so the destructor does not reveal them.
  for (TabSheet* t : panel_.otherTabs)
    if (t && t->tabVisible()) {
      hiddenTabs_.push_back(t);
      t->setTabVisible(false);
    }
}

void LongCommand::SetStatusRed() {
  QLabel* status = panel_.status;
  if (!status) return;
  QPalette pal = status->palette();
  pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
  pal.setColor(QPalette::Text, QColor(255, 0, 0));
  status->setPalette(pal);
}

void LongCommand::ShowExportPanel() {
  Disable(panel_.page);
  HideOtherTabs();
  ShowProgress();
  ShowAbort();
  Show({panel_.status});
}

// The last caption is the one relabelled for repositories. With clearCounters false the counters
// keep their present text.
void LongCommand::ShowImportCounters(bool clearCounters) {
  Hide({panel_.personList, panel_.personNote});
  if (!panel_.counterCaptions.isEmpty())
    panel_.counterCaptions.last()->setText(Tr("Nombre de conservatoires", "Number of repositories"));
  for (QLabel* caption : panel_.counterCaptions) Show({caption});
  for (QLineEdit* counter : panel_.counters) {
    if (clearCounters) counter->clear();
    Show({counter});
  }
  SetStatusRed();
  Show({panel_.status});
}

void LongCommand::KeepLive(QWidget* widget) {
  if (guard_) guard_->KeepLive(widget);
}

void LongCommand::SetStatus(const QString& text) {
  if (panel_.status) panel_.status->setText(text);
}

void LongCommand::SetProgress(int percent) {
  if (panel_.progress) panel_.progress->setValue(percent);
}

void LongCommand::SetCount(int counter, int value) {
  // value() gives null for an index out of range, so with five counters a call for index 5 does
  // nothing.
  if (QLineEdit* e = panel_.counters.value(counter)) e->setText(QString::number(value));
}

void LongCommand::SetCountCaption(int counter, const QString& caption) {
  if (QLabel* l = panel_.counterCaptions.value(counter)) l->setText(caption);
}

// A long loop must call this regularly: it is what repaints the progress and delivers the click on
// the abort button, while the guard drops other input to the window.
void LongCommand::Poll() { QCoreApplication::processEvents(); }

bool LongCommand::Ask(const QString& text, const QString& yes, const QString& no) {
  return Dialogs().Ask(text, yes, no);
}

void LongCommand::Warn(const QString& text) { Dialogs().Warning(text); }

// Only raises a flag; the command runs on until its own code looks at it.
void LongCommand::RequestAbort() {
  if (current_) current_->abort_ = true;
}

// True means the close is postponed: the destructor closes the window later. False means no
// command is running and nothing was scheduled.
bool LongCommand::CloseWhenDone(QWidget* window) {
  if (!current_) return false;
  current_->closeAsked_ = true;
  current_->closeAfter_ = window;
  return true;
}

}  // namespace kf
