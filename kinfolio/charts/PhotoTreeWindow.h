// Photo tree: five generations of pictures of the current person's ancestors over a drawn tree.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "kinfolio/charts/AncestorChart.h"
#include "kinfolio/charts/PhotoTree.h"

namespace kf {

class TForm15 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm15(QWidget* parent = nullptr);

  QLabel* Image9;                   // the tree drawing
  QLabel* slotLabels[kPhotoTreeSlots + 1] = {};  // I_01 to I_31 at index 1 to 31
  QPushButton* BitBtn_P1;           // print

  AncestorSlots places;  // Sosa 2 to 31 of the last show

  // The show: caption, the walk over the families of Sosa 1 to 15, the 31 slots.
  void FormShow();
  // Keeps the print button 30 pixels from the right and bottom edges.
  void FormResize();
  // Prints the window as it is, without its print button, at its screen size.
  void BitBtn_P1Click();
  // The window's picture as it shows (the print button left out).
  QImage WindowImage();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

extern TForm15* Form15;

}  // namespace kf
