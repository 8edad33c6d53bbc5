// Create and rename a database: the dialog that asks for the new name.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kf {

class TForm6 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);

  QLabel* Label1;
  QPushButton* BitBtn1;  // create
  QLineEdit* Edit1;
  QPushButton* BitBtn2;  // cancel
  QPushButton* BitBtn3;  // rename

  // The name as typed, taken from Edit1 by each action button; emptied at each showing and by cancel.
  QString TypedText;
  // The descriptor chosen by the rename command, kept until the rename is done.
  QString RenameDescriptorPath;

  // Shown (raised, or again with the focus in the name when open already) to create a database, or to
  // rename the database of the descriptor `descriptor` with `name` proposed; the texts are the mode's.
  void AskNewName(const QString& caption, const QString& prompt, const QString& cancel);
  void AskRename(const QString& descriptor, const QString& caption, const QString& prompt, const QString& name,
                 const QString& cancel);

  void FormShow();
  void BitBtn1Click();  // create the database named in Edit1
  void BitBtn2Click();  // cancel
  void BitBtn3Click();  // rename the chosen database to the name in Edit1

 public slots:
  // Escape and the window manager's close box: the same as the cancel button.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Ask(bool renameMode, const QString& caption, const QString& prompt, const QString& name, const QString& cancel);
};

extern TForm6* Form6;

}  // namespace kf
