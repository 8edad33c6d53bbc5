// Language chooser: shown at the first start, it stores French or English in the settings file.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace kf {

// 'F' where the user's locale is French (the first of LC_ALL, LC_MESSAGES and LANG that is set
// begins with "fr"), 'E' otherwise: the language the chooser offers first.
char SystemLanguageCode();

class TForm17 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm17(QWidget* parent = nullptr);

  QLabel* Image_Fond;
  QLabel* Label_Langue;
  QComboBox* ComboBox1;
  QPushButton* BitBtn_Langue;
  QLabel* Label_Langue2;
  QLabel* Label_Langue3;

  // The prompt in both languages, English above French, each label fitted to its text.
  void ShowBothLanguagesPrompts();
  // Selects the language of the user's locale; the user still confirms it with OK.
  void PreselectSystemLanguage();
  void ComboBox1Select();
  void BitBtn_LangueClick();

 public slots:
  // There is no way out but the OK button: Esc does not close the chooser.
  void reject() override {}
};

extern TForm17* Form17;

}  // namespace kf
