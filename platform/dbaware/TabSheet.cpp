/*
 * Caption and visibility calls look up the sheet's index anew, so they reach its own tab even
 * after other tabs were moved or inserted.
 */
#include "platform/dbaware/TabSheet.h"

#include <QTabWidget>

namespace kf {

void TabSheet::attach(QTabWidget* pageControl, const QString& caption) {
  pageControl_ = pageControl;
  caption_ = caption;
  pageControl->addTab(this, caption);
}

void TabSheet::setCaption(const QString& caption) {
  caption_ = caption;
  if (pageControl_) pageControl_->setTabText(pageControl_->indexOf(this), caption);
}

void TabSheet::setTabVisible(bool visible) {
  // Before attach the request is dropped, not kept for later.
  if (pageControl_) pageControl_->setTabVisible(pageControl_->indexOf(this), visible);
}

bool TabSheet::tabVisible() const {
  return pageControl_ && pageControl_->isTabVisible(pageControl_->indexOf(this));
}

}  // namespace kf
