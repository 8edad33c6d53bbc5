// The FIND Events tab of the main window: event search by type, texts and person id range.
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kinfolio/records/EventSearch.h"
#include "platform/dbaware/DBGrid.h"
#include "kinfolio/app/DatabasePage.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class SeekEventsTab : public TabSheet, public DatabasePage {
  Q_OBJECT
 public:
  explicit SeekEventsTab(QWidget* parent = nullptr);

  // The caption of the count names the database, or says that none is open.
  void DatabaseOpened() override;
  void DatabaseClosed(DatabaseReset reset) override;
  // The lists of the civil and the religious event-type pickers, in the language chosen; no type is
  // chosen until the user picks one.
  void FillEventTypePickers(const QStringList& civil, const QStringList& religious);
  // The find, clear and list buttons' captions, which the language table has no rows for.
  void ShowButtonCaptions(bool french);
  // The count's caption that names the open database, said again in the language now chosen.
  void RestateRecordsFound(bool french);

  // Handlers (SeekEventsTabHandlers.cpp)
  void _seek_eventsShow();
  void BitBtn41Click();  // search
  void BitBtn43Click();  // clear
  void BitBtn42Click();  // preview of the events report
  void ComboBox4Select();
  void ComboBox5Select();
  // A mouse button released over the result grid: `titleRow` for the row of titles, `column` the
  // grid column under the mouse (-1 outside every column).
  void DBGrid6MouseUp(Qt::MouseButton button, bool titleRow, int column);

  // The criteria of the last search, which a re-sort repeats.
  kf::EventSearchCriteria EventSearchCriteria;

  QLabel *Label135, *Label130, *Label168, *Label131, *Label132, *Label133, *Label134, *Label136, *Label137;
  QComboBox *ComboBox4, *ComboBox5;
  QLineEdit *Edit15, *Edit16, *Edit17, *Edit18, *Edit19, *Edit20, *Edit7, *Edit8;
  QLabel *Label146, *Label150, *Label151;
  QPushButton *BitBtn41, *BitBtn42, *BitBtn43;
  DBGrid* DBGrid6;
  QLabel* Label147;  // number of events found
  // The picked event: person id and name, event, date, place, source, text, spouse id and name, note.
  QLabel *Label138, *Label149, *Label139, *Label140, *Label141, *Label143, *Label145, *Label144, *Label159;
  QLabel* Label142;

 private:
  void ClearDetails();
  void HideResult();
  bool ResultShown() const;
};

}  // namespace kf
