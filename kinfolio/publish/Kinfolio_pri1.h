// Report window of the persons list.
#pragma once
#include <QWidget>

namespace kf {

class TForm_Print_1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm_Print_1(QWidget* parent = nullptr);
};

extern TForm_Print_1* Form_Print_1;

}  // namespace kf
