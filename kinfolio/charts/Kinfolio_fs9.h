// Eight-level ancestor chart of the current person.
#pragma once
#include <QDialog>
#include <QScrollArea>

namespace kf {

class TForm10 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm10(QWidget* parent = nullptr);

  QScrollArea* ScrollBox1;
};

extern TForm10* Form10;

}  // namespace kf
