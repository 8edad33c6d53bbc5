// The confirmation window of the erase command.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace kf::kinquick {

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
  QLabel* Label_01;
  QLabel* Label_02;
  QPushButton* BitBtn_01;
  QPushButton* BitBtn_02;
  bool EraseCancelled = false;

  // The caption names the base `base`, the warning, the question and the buttons are in the language;
  // not cancelled yet.
  void PrepareFor(int base, bool french);
  // Closed by any way but the confirm button.
  bool Cancelled() const { return EraseCancelled; }

  // Centred on `over`, 70 pixels lower.
  void PlaceOver(const QWidget& over);

 protected:
  void showEvent(QShowEvent* event) override;  // opens on Cancel, so that Enter erases nothing
  void reject() override;  // any way of closing but the confirm button counts as Cancel
};

}  // namespace kf::kinquick
