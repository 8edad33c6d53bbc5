// Checks window: duplicate search and the coherence checks of the open database.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dbaware/RadioGroup.h"
#include "platform/dbaware/StringGrid.h"

namespace kf {

class TForm12 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm12(QWidget* parent = nullptr);

  QLabel *Label1, *Label4, *Label6, *Label7, *Label8, *Label10, *Label12, *Label14, *Label15, *Label16, *Label17;
  RadioGroup* RG1;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8, *BitBtn9, *BitBtn10,
      *BitBtn11, *BitBtn12;
  StringGrid* SG2;
};

extern TForm12* Form12;

}  // namespace kf
