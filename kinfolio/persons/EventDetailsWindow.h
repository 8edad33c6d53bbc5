// Event details window: the current event row, shown beside the pedigree page.
#pragma once
#include <QDialog>
#include <QLabel>

#include <optional>

#include "platform/dbaware/DataControls.h"

namespace kf {

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
  // Date, place, source and text of the current event row; DBEdit1 holds its tag, hidden.
  DBText *DBText1, *DBText2, *DBText3, *DBText4;
  DBEdit* DBEdit1;
  DBMemo* DBMemo1;

  // Binds the row's controls to the events data source of the data module.
  void BindFields();
  // The caption names the person, the heading the event; the spouse row shows `spouse` (a marriage
  // with a spouse) or is hidden (nothing).
  void ShowEvent(const QString& person, const QString& event, const std::optional<QString>& spouse);
  // Hides the window with its spouse row.
  void HideEvent();

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TForm2* Form2;

}  // namespace kf
