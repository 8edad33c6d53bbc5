#include "kinfolio/app/LongCommand.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/dbaware/TabSheet.h"

namespace kf {

LongCommand::LongCommand(const CommandPanel& panel, bool* abortFlag) : panel_(panel), abortFlag_(abortFlag) {
  if (running_) return;
  running_ = entered_ = true;
  if (abortFlag_) *abortFlag_ = false;
  for (QWidget* w : {panel_.toolbar, panel_.tabBar}) {
    remember(w);
    if (w) w->setEnabled(false);
  }
}

LongCommand::~LongCommand() {
  if (!entered_) return;
  if (panel_.status) panel_.status->clear();
  for (const QPointer<TabSheet>& t : hiddenTabs_)
    if (t) t->setTabVisible(true);
  // Put back in reverse order, so that a widget remembered twice ends as it first was.
  for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
    if (!it->widget) continue;
    it->widget->setEnabled(it->enabled);
    it->widget->setVisible(it->visible);
  }
  running_ = false;
}

void LongCommand::remember(QWidget* w) {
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
  panel_.progress->setValue(0);
  Show({panel_.progress});
}

void LongCommand::ShowAbort() { Show({panel_.abort}); }

void LongCommand::HideOtherTabs() {
  for (TabSheet* t : panel_.otherTabs)
    if (t && t->tabVisible()) {
      hiddenTabs_.push_back(t);
      t->setTabVisible(false);
    }
}

void LongCommand::SetStatus(const QString& text) {
  if (panel_.status) panel_.status->setText(text);
}

void LongCommand::SetProgress(int percent) {
  if (panel_.progress) panel_.progress->setValue(percent);
}

void LongCommand::Poll() { QCoreApplication::processEvents(); }

bool LongCommand::AbortRequested() {
  Poll();
  return abortFlag_ && *abortFlag_;
}

}  // namespace kf
