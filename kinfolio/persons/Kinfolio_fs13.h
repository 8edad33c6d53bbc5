// Large picture of the current person.
#pragma once
#include <QDialog>
#include <QLabel>

namespace kf {

class TForm14 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm14(QWidget* parent = nullptr);
  // A double click on the picture hides the window.
  void Image7DblClick();

  QLabel* Image7;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

extern TForm14* Form14;

}  // namespace kf
