/*
 * Builds a small popup that shows one source record and brings it up for a given source number.
 * The constructor lays out the controls and gives them the names of their data source and field.
 * ShowSourceDetails filters the sources table to the number and shows the window, and showEvent
 * then ties the controls to the live data source in DM.
 */
#include "kinfolio/persons/SourceDetailsWindow.h"

#include "kinfolio/app/DataModule.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form5", QStringLiteral("Source"), 707, 323, Qt::Tool);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(212, 208, 200));  // the inactive caption text colour
  setPalette(p);
  struct Line {
    QLabel** label;
    const char* labelName;
    DBText** text;
    const char* textName;
    const char* field;
  };
  const Line lines[] = {{&Label1, "Label1", &DBText1, "DBText1", "Author"},
                        {&Label2, "Label2", &DBText2, "DBText2", "Publication"},
                        {&Label3, "Label3", &DBText3, "DBText3", "Repository"},
                        {&Label4, "Label4", &DBText4, "DBText4", "Texte"},
                        {&Label5, "Label5", &DBText5, "DBText5", "Abbreviation"},
                        {&Label6, "Label6", &DBText6, "DBText6", "Title"}};
  int y = 10;
  for (const Line& l : lines) {
    *l.label = MakeLabel(this, l.labelName, 10, y);
    auto* text = Place(new DBText(this), l.textName, 130, y, 567, 16);
    text->setDataSource(QStringLiteral("DataSource11"));
    text->setDataField(QLatin1String(l.field));
    text->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    *l.text = text;
    y += 24;
  }
  Label7 = MakeLabel(this, "Label7", 10, y);
  // After six rows of 24 from 10, y is 154, so the memo is 323 - 154 - 10 = 159 high and leaves a
  // margin of 10 below it.
  DBMemo1 = Place(new DBMemo(this), "DBMemo1", 130, y, 567, 323 - y - 10);
  DBMemo1->setDataSource(QStringLiteral("DataSource11"));
  DBMemo1->setDataField(QStringLiteral("Note"));
  DBMemo1->setReadOnly(true);
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Does nothing until both Form5 and DM exist. The filter is replaced while filtering is off, and
// it stays on after the return, so DM->Sources() remains narrowed to this source.
void ShowSourceDetails(const QString& sourceId) {
  if (!Form5 || !DM) return;
  db::Table& sources = DM->Sources();
  sources.SetFiltered(false);
  sources.SetFilter(db::Filter::Equals(QStringLiteral("Source_id"), sourceId));
  sources.SetFiltered(true);
  Form5->move(1, 1);
  Form5->show();
  Form5->setWindowTitle(QStringLiteral("  Source ") + sourceId);
}

// Binding waits for the show, so the constructor can run without DM.
void TForm5::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!DM) return;
  for (QWidget* w : std::initializer_list<QWidget*>{DBText1, DBText2, DBText3, DBText4, DBText5, DBText6, DBMemo1})
    BindField(w, &DM->DataSource11);
}

}  // namespace kf
