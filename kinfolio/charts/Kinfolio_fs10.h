// Print and image-file dialog of the ancestor chart.
#pragma once
#include <QDialog>
#include <QLabel>

#include "platform/dbaware/RadioGroup.h"

namespace kf {

class TForm11 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm11(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3;  // print, produce image files, cancel
  RadioGroup *RadioGroup1, *RadioGroup3, *RadioGroup4, *RadioGroup5;
};

extern TForm11* Form11;

}  // namespace kf
