// Person sheet: everything stored about the current person, with the person's pictures.
#pragma once
#include <QDialog>
#include <QLabel>

#include "platform/dbaware/DBGrid.h"

namespace kf {

class TForm4 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
      *Label12, *Label13, *Label14, *Label15, *Label16, *Label17, *Label18, *Label19, *Label20, *Label21, *Label22,
      *Label23, *Label24, *Label25, *Label26, *Label27, *Label28, *Label29, *Label30, *Label31;
  DBGrid* DBGrid1;
  QLabel *IM01, *IM02, *IM03, *IM04, *IM05, *IM06, *IM07, *IM08, *IM09, *IM10;
};

extern TForm4* Form4;

}  // namespace kf
