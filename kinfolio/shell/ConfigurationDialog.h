// Configuration dialog: language, working folders, skin and automatic backup.
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kf {

class TForm9 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm9(QWidget* parent = nullptr);

  QPushButton *BitBtn1, *BitBtn2;  // cancel, apply
  QComboBox* ComboBox1;
  QLabel *Label1, *Label2;
  QLineEdit* Edit1;
  QLabel* Label4;
  QCheckBox* CheckBox1;  // skin
  QLabel* Label5;
  QLineEdit *Edit2, *Edit3;
  QPushButton *BitBtn3, *BitBtn4, *BitBtn5;  // folder pickers
  QCheckBox* CheckBox2;                      // automatic backup

  // The automatic backup box: ticked as the settings say at start; read by the close commands, which
  // follow the box also when the configuration was changed and not applied.
  void ShowAutoSave(bool on);
  bool AutoSaveTicked() const;

  void FormShow();          // fills the window from the program state
  void ComboBox1Change();   // a typed language text that is neither item is refused
  void BitBtn1Click();      // cancel: hides
  void BitBtn2Click();      // apply: puts the choices into effect and stores them
  void BitBtn3Click();      // folder pickers of Edit1, Edit2, Edit3
  void BitBtn4Click();
  void BitBtn5Click();

 public slots:
  // Escape and the window manager's close box: the same as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TForm9* Form9;

}  // namespace kf
