// One page of a page control: it keeps its caption and visibility in step with its tab.
#pragma once
#include <QWidget>

class QTabWidget;

namespace kf {

class TabSheet : public QWidget {
  Q_OBJECT
 public:
  explicit TabSheet(QWidget* parent = nullptr) : QWidget(parent) {}

  // Adds the sheet as the last page of the page control.
  void attach(QTabWidget* pageControl, const QString& caption);
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  void setTabVisible(bool visible);
  bool tabVisible() const;

 private:
  QTabWidget* pageControl_ = nullptr;
  QString caption_;
};

}  // namespace kf
