// The FIND Persons tab of the main window: 22 text criteria, two id ranges, the search and its result
// grid, which re-sorts, picks a person, narrows and widens its columns and previews the result.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kinfolio/persons/PersonSearch.h"
#include "platform/dbaware/DBGrid.h"
#include "kinfolio/app/DatabasePage.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class SeekTab : public TabSheet, public DatabasePage {
  Q_OBJECT
 public:
  explicit SeekTab(QWidget* parent = nullptr);

  // The search works while a database is open; a reset empties what it found.
  void DatabaseOpened() override;
  void DatabaseClosed(DatabaseReset reset) override;
  // The find, clear and list buttons' captions, which the language table has no rows for.
  void ShowButtonCaptions(bool french);
  // The count's caption that names the open database, said again in the language now chosen.
  void RestateRecordsFound(bool french);

  // Handlers.
  void BitBtn5Click();  // search
  void DBGrid1MouseUp(Qt::MouseButton button, QPoint pos);       // a row of the result: pick
  void DBGrid1TitleMouseUp(Qt::MouseButton button, QPoint pos);  // a title: re-sort or pick
  void _seekShow();
  void _seekHide();
  void BitBtn6Click();   // clear
  void BitBtn9Click();   // narrow the columns
  void BitBtn38Click();  // widen them again
  void BitBtn1Click();   // preview

  // The 22 criteria, the ranges and the 24 value labels, in their order.
  QVector<QLineEdit*> Criteria() const;
  QVector<QLabel*> ValueLabels() const;
  // The last search, as the re-sort repeats it.

  QLineEdit *Edit_1, *Edit_2, *Edit_3, *Edit_4, *Edit_5, *Edit_6, *Edit_7, *Edit_8, *Edit_9, *Edit_10, *Edit_11,
      *Edit_12, *Edit_13, *Edit_14, *Edit_15, *Edit_16, *Edit_17, *Edit_18, *Edit_19, *Edit_20, *Edit_21, *Edit_22;
  QLabel *Label1, *Label2, *Label8, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14, *Label16, *Label17,
      *Label18, *Label19, *Label20, *Label21, *Label22, *Label23, *Label24, *Label46, *Label47, *Label48, *Label127;
  QLineEdit *Edit_0_a, *Edit_0_b, *Edit_16_a, *Edit_16_b;
  QLabel *Label88, *Label89, *Label108, *Label109;
  QLabel *Label72, *Label73, *Label74, *Label49;
  QLabel *Label50, *Label51, *Label52, *Label53, *Label54, *Label55, *Label56, *Label57, *Label58, *Label59,
      *Label60, *Label61, *Label62, *Label63, *Label64, *Label65, *Label66, *Label67, *Label68, *Label69, *Label70,
      *Label71, *Label90, *Label110;
  QPushButton *BitBtn5, *BitBtn6, *BitBtn1;  // search, clear, preview
  QPushButton *BitBtn9, *BitBtn38;           // narrow and widen the columns
  QPushButton *Button1, *Button2;            // print, preview
  DBGrid* DBGrid1;

 private:
  void Pick();
  void Resort(int column);
  void RunSearch(const std::optional<QString>& orderLine);
  void LightSortTitle(int column);  // the sort's title lit, the other titles that sort plain
  void ClearResult();
  int Found() const;

  PersonSearchState search_;
  int savedWidths_[27] = {};
};

}  // namespace kf
