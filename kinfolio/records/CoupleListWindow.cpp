/*
 * Fills a grid with one line per family from a single joined query, and prints that grid.
 * FillCoupleList shows the window, runs the query and copies the result into SG1 while it polls
 * the running command. Printing reads the cells back instead of querying again, so it prints what
 * the last fill left: BitBtn1Click collects the rows, CoupleListPrintLayout turns them into
 * positioned items, and PaintCoupleList draws these in page order. Grid row 0 holds the titles in
 * both paths.
 */
#include "kinfolio/records/CoupleListWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/records/RecordsShared.h"
#include "platform/dialogs/Connect.h"
#include "platform/db/Query.h"
#include "platform/forms/FormBuilder.h"
#include "platform/print/Print.h"

namespace kf {

TForm7* Form7 = nullptr;

// The widgets are children of the dialog, which deletes them. Names such as SG1, Label1 and
// BitBtn1 are also the keys used in AddForm7Texts, so a widget renamed here must be renamed there
// too.
TForm7::TForm7(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form7", QString(), 719, 566);
  // No close box: the window is hidden with its own button.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
  SG1 = Place(new StringGrid(3, 2, this), "SG1", 8, 8, 703, 480);
  for (int c = 0; c < 3; ++c) SG1->setGridColumnWidth(c, 120);
  SG1->verticalHeader()->setDefaultSectionSize(18);
  SG1->setFixedColor(Qt::yellow);
  SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Label1 = MakeLabel(this, "Label1", 280, 230);
  Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label1->hide();
  Label2 = MakeLabel(this, "Label2", 120, 504, QString(), 300, 16);
  Label2->setStyleSheet(QStringLiteral("font-weight: bold;"));
  ProgressBar2 = Place(new QProgressBar(this), "ProgressBar2", 120, 530, 470, 16);
  ProgressBar2->setRange(0, 100);
  ProgressBar2->hide();
  BitBtn1 = MakeButton(this, "BitBtn1", 8, 500, 90, 50);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  BitBtn1->setIconSize(QSize(32, 32));
  BitBtn2 = MakeButton(this, "BitBtn2", 621, 500, 90, 50);
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  BitBtn2->setIconSize(QSize(32, 32));
  kf::Connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  kf::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

// Showing the hidden window, also from FillCoupleList, sets the title again through FormShow, so
// it is in the language current at that moment.
void TForm7::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Refuses the close requests that do not come from a title bar button, such as Alt+F4. hide()
// sends no close event, so BitBtn2 still works.
void TForm7::closeEvent(QCloseEvent* event) { event->ignore(); }

void TForm7::keyPressEvent(QKeyEvent* event) {
  // Escape would close the dialog: only the close button hides it.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void TForm7::FormShow() {
  setWindowTitle(Tr("Liste des couples  (Père-Mère ou Mari-Epouse)",
                    " (List of couples  (Father-Mother or Husband-Wife)"));
}

void TForm7::BitBtn2Click() { hide(); }

// Printing reads the grid, which is incomplete while it is being filled. BitBtn2 is not handed
// over, so it is not disabled here.
void TForm7::DisablePrintDuring(LongCommand& run) { run.Disable({BitBtn1}); }

void TForm7::FillCoupleList(CommandUser& user) {
  records::ThrottledPoll poll([&user] { user.Poll(); });
  show();
  Label1->show();
  Label2->clear();
  // The family number's column is 60 pixels wide, or as wide as its title in the window's font.
  SG1->setGridColumnWidth(0, std::max(60, SG1->fontMetrics().horizontalAdvance(SG1->cell(0, 0)) + 12));
  SG1->setGridColumnWidth(1, 300);
  SG1->setGridColumnWidth(2, 300);
  ProgressBar2->setValue(0);
  ProgressBar2->show();
  // Gives the notice and the empty bar a chance to be painted before the query, during which
  // nothing polls.
  poll();
  // The rows of the last fill go with their texts; the one row left is blanked.
  SG1->setRowCount(2);
  for (int c = 0; c < 3; ++c) SG1->setCell(c, 1, QString());

  // Every family in key order with the names of its husband and wife, in one pass: a missing
  // person (or an empty id, looked up as 0) gives empty names, as a look-up that finds no one.
  const QString persons = DM->Persons().LogicalName();
  db::Query all(nullptr, &DM->Persons().GetSession());
  // The join returns Given and Surname twice, once for H and once for W, so the fields are read by
  // position below: 0 is the family, 1 and 2 the husband, 3 and 4 the wife.
  all.SQL().Add(QStringLiteral("select F.Family_id, H.Given, H.Surname, W.Given, W.Surname from ") +
                DM->Families().LogicalName() + QStringLiteral(" F"));
  all.SQL().Add(QStringLiteral("left join ") + persons + QStringLiteral(" H on H.Person_id = coalesce(F.Husband_id, 0)"));
  all.SQL().Add(QStringLiteral("left join ") + persons + QStringLiteral(" W on W.Person_id = coalesce(F.Wife_id, 0)"));
  all.SQL().Add(QStringLiteral("order by F.Family_id"));
  all.Open();
  const int n = all.RecordCount();
  CoupleListCount = n;
  // One row more than the families, for the titles. With no family the blank row under the titles
  // stays, and it is printed as one empty box.
  SG1->setRowCount(std::max(2, n + 1));
  {
    // The cells are set without a notice each; the grid is told once, at the end.
    SG1->model()->blockSignals(true);
    // The guard also runs when poll() throws, so the model cannot stay silent. The explicit update
    // is needed because the view heard of none of the changes.
    const auto restore = qScopeGuard([this] {
      SG1->model()->blockSignals(false);
      SG1->viewport()->update();
    });
    auto text = [&all](int row, int field) { return db::ValueAsString(all.ValueAt(row, field)); };
    const QString gap = QStringLiteral("   ");
    int shown = 0;
    for (int row = 1; row <= n; ++row) {
      const int r = row - 1;
      SG1->setCell(0, row, text(r, 0));
      SG1->setCell(1, row, text(r, 1) + gap + text(r, 2));
      SG1->setCell(2, row, text(r, 3) + gap + text(r, 4));
      // With 250 families, row 2 gives 0 and row 3 gives 1: the bar is touched only when the whole
      // percentage changes. With no family the loop does not run, so there is no division by zero.
      const int percent = row * 100 / n;
      if (percent != shown) ProgressBar2->setValue(shown = percent);
      poll();
    }
  }
  Label1->hide();
  Label2->setText(QString::number(n) + Tr(" familles.", " families."));
  ProgressBar2->hide();
}

// Rows are placed from i, the position on the current page. The first has its box at y 70 and its
// text at 80; the 60th (i = 59) has its box at 3610. Missing cells give empty texts through
// value().
QVector<CoupleListPrintItem> CoupleListPrintLayout(const QVector<QStringList>& rows, const QString& databaseName) {
  QVector<CoupleListPrintItem> items;
  const int xs[3] = {50, 350, 1350};
  items.push_back({CoupleListPrintItem::HeaderBand, 0, QPoint(10, 10), {}});
  const QStringList header = rows.value(0);
  for (int c = 0; c < 3; ++c) items.push_back({CoupleListPrintItem::Text, 0, QPoint(xs[c], 20), header.value(c)});
  int page = 0, i = 0;
  for (int r = 1; r < rows.size(); ++r) {
    items.push_back({CoupleListPrintItem::RowBox, page, QPoint(10, 70 + 60 * i), {}});
    for (int c = 0; c < 3; ++c)
      items.push_back({CoupleListPrintItem::Text, page, QPoint(xs[c], 80 + 60 * i), rows[r].value(c)});
    // The page advances as soon as it is full, not when another row comes. With exactly 60 rows
    // the database name therefore goes alone on page 1, at y 200; with 3 rows it stays on page 0,
    // at y 380.
    if (++i == 60) {
      ++page;
      i = 0;
    }
  }
  items.push_back({CoupleListPrintItem::DatabaseName, page, QPoint(50, 200 + 60 * i), databaseName});
  return items;
}

// Items must come in ascending page order, since the loop only moves forward. Coordinates are in
// 1/300 inch: on a 600-dot job the scale is 2, so x 350 lands on dot 700.
bool PaintCoupleList(print::PrintJob& job, const QVector<CoupleListPrintItem>& items) {
  QPainter& p = job.Painter();
  p.save();
  const double scale = job.Resolution() / 300.0;
  p.scale(scale, scale);
  QFont plain = p.font();
  plain.setPixelSize(38);
  plain.setBold(false);
  QFont bold = plain;
  bold.setBold(true);
  p.setFont(plain);
  p.setPen(Qt::black);
  int page = 0;
  auto text = [&p](QPoint at, const QString& s) {
    p.drawText(QRect(at, QSize(4000, 200)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
  };
  for (const CoupleListPrintItem& item : items) {
    while (page < item.page) {
      // The state is restored before the new page and set up again after it. A refused page thus
      // returns with save and restore balanced.
      p.restore();
      if (!job.NewPage()) return false;
      p.save();
      p.scale(scale, scale);
      p.setFont(plain);
      p.setPen(Qt::black);
      ++page;
    }
    const int y = item.at.y();
    switch (item.kind) {
      case CoupleListPrintItem::HeaderBand:
        p.setBrush(Qt::yellow);
        p.drawPolygon(QPolygon({QPoint(10, 10), QPoint(2370, 10), QPoint(2370, 70), QPoint(10, 70)}));
        break;
      case CoupleListPrintItem::RowBox:
        p.setBrush(Qt::white);
        // Three sides only: left, bottom and right. The top edge is the bottom line of the row
        // above, or of the header band for the first row.
        p.drawPolyline(QPolygon({QPoint(10, y), QPoint(10, y + 60), QPoint(2370, y + 60), QPoint(2370, y)}));
        break;
      case CoupleListPrintItem::Text:
        text(item.at, item.text);
        break;
      case CoupleListPrintItem::DatabaseName:
        // The red pen and bold font are not set back, which works because the layout puts this
        // item last.
        p.setPen(Qt::red);
        p.setFont(bold);
        text(item.at, item.text);
        break;
    }
  }
  p.restore();
  return true;
}

void TForm7::BitBtn1Click() {
  if (!print::RequirePrinter(PS.French())) return;
  QVector<QStringList> rows;
  for (int r = 0; r < SG1->rowCount(); ++r) rows.push_back({SG1->cell(0, r), SG1->cell(1, r), SG1->cell(2, r)});
  std::unique_ptr<print::PrintJob> job =
      print::StartPrint({print::Orientation::Portrait, windowTitle(), windowTitle(), PS.French()});
  if (!job) return;
  QString error;
  // End is called only when every page was painted. A refused page skips it, so the failure is
  // then reported with an empty error text.
  if (PaintCoupleList(*job, CoupleListPrintLayout(rows, PS.database.DatabaseDisplayName)) && job->End(&error)) return;
  job->Abort();
  print::ReportPrintFailure(PS.French(), error);
}

}  // namespace kf
