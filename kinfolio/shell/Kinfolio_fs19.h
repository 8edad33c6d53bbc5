// About box: version, feature text and the download and feedback links.
#pragma once
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace kf {

class TForm20 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm20(QWidget* parent = nullptr);

  QPushButton* BitBtn1;
  QTextEdit* RichEdit1;
  QFrame* Bevel1;
  QLabel* Image1;
  QLabel *Label1, *Label2, *Label3, *Label4;
};

extern TForm20* Form20;

}  // namespace kf
