// Mouse presses, releases and double clicks of a widget passed to plain functions, for the widgets
// whose handlers the page names (labels, pictures, grids).
#pragma once
#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <functional>

namespace kf {

class MouseHook : public QObject {
 public:
  using Handler = std::function<void(Qt::MouseButton button, QPoint pos)>;
  // Watches `widget` (the viewport of a scroll area); `pos` is in the watched widget's coordinates.
  MouseHook(QWidget* widget, Handler press, Handler release, Handler doubleClick = {})
      : QObject(widget), press_(std::move(press)), release_(std::move(release)), doubleClick_(std::move(doubleClick)) {
    QWidget* target = widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) target = area->viewport();
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
      auto* me = static_cast<QMouseEvent*>(event);
      const Handler& h = type == QEvent::MouseButtonPress ? press_ : type == QEvent::MouseButtonRelease ? release_ : doubleClick_;
      if (h) h(me->button(), me->position().toPoint());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Handler press_, release_, doubleClick_;
};

}  // namespace kf
