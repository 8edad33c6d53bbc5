/*
 * Lays one fixed Qt style sheet over the whole application or takes it off again, with a flag that
 * remembers the state last asked for.
 */
#include "platform/skin/SkinData.h"

#include <QApplication>

namespace kf {

QString SkinData::StyleSheet() {
  return QStringLiteral(
      "QMainWindow, QDialog { background-color: #dfe6ee; }"
      "QTabWidget::pane { border: 1px solid #7a8ea6; background: #eef2f6; }"
      "QTabBar::tab { background: #c4d0de; border: 1px solid #7a8ea6; padding: 3px 10px; }"
      "QTabBar::tab:selected { background: #eef2f6; }"
      "QPushButton { background-color: #d2dceb; border: 1px solid #6f86a3; border-radius: 3px; padding: 2px; }"
      "QPushButton:hover { background-color: #e4ebf5; }"
      "QPushButton:disabled { color: #8a94a0; }"
      "QToolBar { background: #c4d0de; border-bottom: 1px solid #7a8ea6; }");
}

void SkinData::setActive(bool on) {
  // Qt restyles the widgets whenever the application's sheet is set, so a call that changes
  // nothing stops here.
  if (on == active_) return;
  active_ = on;
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    app->setStyleSheet(on ? StyleSheet() : QString());
}

}  // namespace kf
