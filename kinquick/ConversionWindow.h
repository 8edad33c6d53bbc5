// The conversion window: the name of the new database and the button that writes it.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <utility>

namespace kf::kinquick {

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
  // The caption of the name, the button's caption and the name's hint in the language.
  void ShowTexts(bool french);
  // The name of the new database as typed.
  QString TypedName() const { return Edit1->text(); }
  // The button runs `convert`.
  void ConvertWith(std::function<void()> convert) { Ecrit_baseClick = std::move(convert); }
  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* Ecrit_base;
  // The conversion itself, which the main window provides.
  std::function<void()> Ecrit_baseClick;
};

}  // namespace kf::kinquick
