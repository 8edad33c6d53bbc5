// A framed group of radio buttons, one per item; item texts can be replaced one by one.
#pragma once
#include <QGroupBox>
#include <QVector>

class QRadioButton;

namespace kf {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit RadioGroup(QWidget* parent = nullptr);

  void setItems(const QStringList& items);
  int itemCount() const { return int(buttons_.size()); }
  void setItem(int i, const QString& text);
  QRadioButton* itemButton(int i) const { return buttons_.value(i); }
  int itemIndex() const;  // -1: none selected
  void setItemIndex(int i);
  // Lays the items out in that many columns, filled top to bottom, then left to right.
  void setColumns(int columns);

 signals:
  void clicked();

 private:
  void placeItems();

  QVector<QRadioButton*> buttons_;
  int columns_ = 1;
};

}  // namespace kf
