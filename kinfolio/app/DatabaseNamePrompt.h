// Database-name prompt of the imports: asks for a name that begins with a letter.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace kf {

class TForm19 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm19(QWidget* parent = nullptr);

  QLineEdit* Edit1;
  QLabel *Label1, *Label2;
  QPushButton* BitBtn1;
  QLabel* Image1;

  void FormShow();
  void Edit1KeyUp();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm19* Form19;

// Shows the prompt with the proposed name; the name typed when OK closed it, nothing when the window
// was closed any other way (the import is then cancelled).
std::optional<QString> AskDatabaseName(const QString& proposed);

}  // namespace kf
