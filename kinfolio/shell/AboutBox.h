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

  void FormShow();     // the feature text and the two links, in the current language
  void BitBtn1Click();  // hides the window
  void Label2Click();   // opens the download page
  void Label4Click();   // writes a mail to the feedback address

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm20* Form20;

}  // namespace kf
