// Person sheet: everything stored about the current person, with the person's pictures.
#pragma once
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"

namespace kf {

class TForm4 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);

  // Handlers.
  void FormShow();
  void DBText21MouseDown();  // the source popup
  void DBText21MouseUp();

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
      *Label12, *Label13, *Label14, *Label15, *Label16, *Label17, *Label18, *Label19, *Label20, *Label21, *Label22,
      *Label23, *Label24, *Label25, *Label26, *Label27, *Label28, *Label29, *Label30, *Label31;
  QLabel *Label32, *Label33;  // father and mother
  DBText *DBText1, *DBText2, *DBText3, *DBText4, *DBText5, *DBText6, *DBText7, *DBText8, *DBText9, *DBText10,
      *DBText11, *DBText12, *DBText13, *DBText14, *DBText15, *DBText16, *DBText17, *DBText18, *DBText19, *DBText20,
      *DBText21;
  DBEdit *DBEdit22, *DBEdit23, *DBEdit24, *DBEdit25;
  QLineEdit *RichEdit1, *RichEdit2;
  DBMemo* DBMemo1;
  DBGrid* DBGrid1;
  QLabel *IM01, *IM02, *IM03, *IM04, *IM05, *IM06, *IM07, *IM08, *IM09, *IM10;
  QFrame *Bevel1, *Bevel2, *Bevel3, *Bevel4;

  // The multimedia grid shows the rows of the current person's media query (DataSource9).
  void BindMediaGrid();

  // The ten picture places, slot 1 first.
  QVector<QLabel*> Pictures() const;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TForm4* Form4;

}  // namespace kf
