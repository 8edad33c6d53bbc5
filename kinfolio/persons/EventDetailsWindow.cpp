/*
 * Shows the details of one event, filled from two sides. The constructor ties the controls to
 * field names, and each time the window is shown they are bound to the data module's DataSource3.
 * The caller passes the title, heading and spouse through ShowEvent, which does not itself show
 * the window.
 */
#include "kinfolio/persons/EventDetailsWindow.h"

#include "kinfolio/app/DataModule.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form2", QStringLiteral("Event"), 520, 300,
              Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
  Label8 = MakeLabel(this, "Label8", 10, 8, QString(), 400, 16);
  Label8->setStyleSheet(QStringLiteral("font-weight: bold;"));
  DBEdit1 = Place(new DBEdit(this), "DBEdit1", 420, 8, 80, 16);
  DBEdit1->setDataField(QStringLiteral("Event"));
  DBEdit1->setReadOnly(true);
  DBEdit1->hide();
  Label1 = MakeLabel(this, "Label1", 10, 32, QStringLiteral("Spouse"));
  Label6 = MakeLabel(this, "Label6", 100, 32, QString(), 400, 16);
  Label2 = MakeLabel(this, "Label2", 10, 56);
  DBText1 = Place(new DBText(this), "DBText1", 100, 56, 400, 16);
  DBText1->setDataField(QStringLiteral("Date_ev"));
  Label3 = MakeLabel(this, "Label3", 10, 80);
  DBText2 = Place(new DBText(this), "DBText2", 100, 80, 400, 16);
  DBText2->setDataField(QStringLiteral("Place"));
  Label5 = MakeLabel(this, "Label5", 10, 104);
  DBText3 = Place(new DBText(this), "DBText3", 100, 104, 400, 16);
  DBText3->setDataField(QStringLiteral("Source"));
  Label7 = MakeLabel(this, "Label7", 10, 128);
  DBText4 = Place(new DBText(this), "DBText4", 100, 128, 400, 16);
  DBText4->setDataField(QStringLiteral("Libelle"));
  Label4 = MakeLabel(this, "Label4", 10, 152);
  DBMemo1 = Place(new DBMemo(this), "DBMemo1", 100, 152, 400, 130);
  DBMemo1->setDataField(QStringLiteral("Note"));
  DBMemo1->setReadOnly(true);
  // Sets the data source by name only; BindFields later hands over the object itself, so a control
  // added here belongs in its list too.
  for (DataAware* d : std::initializer_list<DataAware*>{DBText1, DBText2, DBText3, DBText4, DBEdit1, DBMemo1})
    d->setDataSource(QStringLiteral("DataSource3"));
}

void TForm2::BindFields() {
  // Without a data module the controls stay as they are, and the next show tries again.
  if (!DM) return;
  for (QWidget* w : std::initializer_list<QWidget*>{DBText1, DBText2, DBText3, DBText4, DBEdit1, DBMemo1})
    BindField(w, &DM->DataSource3);
}

// No spouse hides caption and name together, while an empty spouse text still shows the caption
// beside a blank.
void TForm2::ShowEvent(const QString& person, const QString& event, const std::optional<QString>& spouse) {
  setWindowTitle(person);
  Label8->setText(event);
  if (spouse) {
    Label6->setText(*spouse);
    Label6->show();
    Label1->show();
  } else {
    Label6->hide();
    Label1->hide();
  }
}

void TForm2::HideEvent() {
  Label6->hide();
  Label1->hide();
  hide();
}

// Qt's handler, distinct from ShowEvent by its first letter's case alone.
void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  BindFields();
}

}  // namespace kf
