/*
 * Prints the rows of DM->Query3 as a plain table and offers it in a print preview. The preview
 * dialog asks for its pages through paintRequested, and PrintRows answers by walking the query
 * from its first row and drawing straight onto the printer. Since the dialog can ask again, for
 * instance after a page setting changes, each pass starts over from the top.
 */
#include "kinfolio/publish/Kinfolio_pri2.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "kinfolio/app/Kinfolio_DM.h"
#include "kinfolio/app/ProgramState.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

TForm_Print_2* Form_Print_2 = nullptr;

TForm_Print_2::TForm_Print_2(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form_Print_2"));
  // The report (QuickRep2) is laid out when it is printed; the window itself is never shown.
}

void TForm_Print_2::Preview() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer);
  preview.setObjectName(QStringLiteral("QuickRep2"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintRows(*p); });
  Dialogs().ExecModal(preview);
}

void TForm_Print_2::PrintRows(QPrinter& printer) {
  if (!DM) return;
  db::Query& rows = DM->Query3;
  QPainter painter(&printer);
  const QRect page = painter.viewport();
  // A line is one and a half times the font height, so a height of 20 gives 30.
  const int line = painter.fontMetrics().height() * 3 / 2;
  // Columns: field, title, share of the page width in hundredths.
  struct Column {
    const char* field;
    const char* title;
    int share;
  };
  // The shares add up to 100, so a wider column has to take its extra from another one.
  static const Column columns[] = {{"Person_id", "Person id", 9}, {"Event", "Event", 8},  {"Date_ev", "Date", 14},
                                   {"Place", "Place", 24},         {"Source", "Source", 8}, {"Spouse", "Spouse", 8},
                                   {"Libelle", "Text", 29}};
  int y = page.top();
  // Moves y down three lines in all and turns bold off again, because the rows are drawn and their
  // shortened text is measured with the painter's current font.
  auto header = [&] {
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(page.left(), y + line, PS.DatabaseDisplayName);
    y += 2 * line;
    int x = page.left();
    for (const Column& c : columns) {
      painter.drawText(x, y, page.width() * c.share / 100, line, Qt::AlignLeft | Qt::AlignVCenter,
                       QLatin1String(c.title));
      x += page.width() * c.share / 100;
    }
    y += line;
    bold.setBold(false);
    painter.setFont(bold);
  };
  header();
  if (!rows.Active()) return;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    if (y + line > page.bottom()) {
      printer.newPage();
      y = page.top();
      header();
    }
    int x = page.left();
    for (const Column& c : columns) {
      const int w = page.width() * c.share / 100;
      QString value = rows.FieldByName(QLatin1String(c.field)).AsString();
      // A spouse value of exactly "0" prints as a blank cell.
      if (QLatin1String(c.field) == QLatin1String("Spouse") && value == QLatin1String("0")) value.clear();
      painter.drawText(x, y, w, line, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(value, Qt::ElideRight, w));
      x += w;
    }
    y += line;
  }
}

}  // namespace kf
