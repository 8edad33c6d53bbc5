// GEDCOM submitter dialog: who made the genealogy, written into the exported file.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kf {

class TForm8 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm8(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3;  // clear, export, cancel export
};

extern TForm8* Form8;

}  // namespace kf
