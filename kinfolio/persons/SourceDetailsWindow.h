// Source popup: the fields of the current source row, shown while a source number is held down.
#pragma once
#include <QDialog>
#include <QLabel>

#include "platform/dbaware/DataControls.h"

namespace kf {

class TForm5 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
  // Author, Publication, Repository, Texte, Abbreviation, Title; the note below them.
  DBText *DBText1, *DBText2, *DBText3, *DBText4, *DBText5, *DBText6;
  DBMemo* DBMemo1;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TForm5* Form5;

// Shows the popup at the top left of the screen over the source of that number: the sources table
// filtered to it (the pedigree page's source column and the person sheet's source, held down).
void ShowSourceDetails(const QString& sourceId);

}  // namespace kf
