// Main window of Kinfolio: frame, toolbar and page control, start-up and close-down.
#pragma once
#include <QMainWindow>

namespace kf {

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Creation handler: registry entry, current folder, settings file, start date and time.
  void FormCreate();
};

extern TForm1* Form1;

}  // namespace kf
