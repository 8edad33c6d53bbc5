// Print and image-file dialog of the ancestor chart.
#pragma once
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/dbaware/RadioGroup.h"

namespace kf {

class TForm11 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm11(QWidget* parent = nullptr);

  RadioGroup *RadioGroup4, *RadioGroup5;  // hidden, read by nothing
  RadioGroup* RadioGroup3;                 // print mode: text, current window, whole tree
  QPushButton* BitBtn1;                    // print
  QLabel* Label1;
  QFrame* Bevel1;
  RadioGroup* RadioGroup1;                 // image format: BMP series, one JPEG
  QPushButton* BitBtn3;                    // image files
  QLabel* Label2;
  QFrame* Bevel2;
  QPushButton* BitBtn2;                    // cancel
  QLabel* Label3;

  // The file name the image dialog proposes: the last one chosen.
  QString lastFileName;

  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();

  // The three print modes and the two image formats, as the buttons run them.
  void PrintText();
  void PrintCurrentWindow();
  void PrintWholeTree();
  void SaveJpeg();
  void SaveBmpSeries();
};

extern TForm11* Form11;

}  // namespace kf
