// List of couples: every family with its husband's and wife's names, printable on the default
// printer. The window has no working close box: its own button hides it.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVector>

#include <functional>

#include "kinfolio/app/common/CommandUser.h"

#include "platform/dbaware/StringGrid.h"


namespace kf {

class LongCommand;

class TForm7 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);

  // Shows the window and lists every family of the open database, one row at a time; `poll` lets
  // the window repaint after each family.
  void FillCoupleList(CommandUser& user);
  // The print button stays disabled while `run` lasts (a list being filled or the families cleaned).
  void DisablePrintDuring(LongCommand& run);
  void FormShow();
  // Prints the list on the default printer, without a printer dialog; without a printer it says so.
  void BitBtn1Click();
  void BitBtn2Click();

  StringGrid* SG1;
  QLabel* Label1;  // wait notice
  QLabel* Label2;  // number of couples
  QProgressBar* ProgressBar2;
  QPushButton *BitBtn1, *BitBtn2;  // print, close
  // The number of families the last fill listed: the next fill blanks that many rows first.
  int CoupleListCount = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

extern TForm7* Form7;

// One drawing step of the printed list, in the printer's device units.
struct CoupleListPrintItem {
  enum Kind { HeaderBand, RowBox, Text, DatabaseName } kind;
  int page;       // 0 is the first page
  QPoint at;      // the text's position, or the box's top-left corner
  QString text;
};

// The printed list: the header band with the titles (row 0) on the first page, one box of 60 units
// per row, 60 rows a page, then the database name two boxes below the last row.
QVector<CoupleListPrintItem> CoupleListPrintLayout(const QVector<QStringList>& rows, const QString& databaseName);
namespace print {
class PrintJob;
}
// Draws the layout on a print job, in the units of a 300-dots-per-inch printer scaled to the job's
// resolution; false when the job refused a new page.
bool PaintCoupleList(print::PrintJob& job, const QVector<CoupleListPrintItem>& items);

}  // namespace kf
