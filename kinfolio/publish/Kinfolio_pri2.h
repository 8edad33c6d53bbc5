// Report window of the events list.
#pragma once
#include <QWidget>

namespace kf {

class TForm_Print_2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm_Print_2(QWidget* parent = nullptr);
};

extern TForm_Print_2* Form_Print_2;

}  // namespace kf
