/*
 * Builds the person sheet from top to bottom: two columns of labels on DataSource4, a grid on
 * DataSource9, and a strip of ten picture labels. The constructor only creates and places the
 * widgets; the picture labels start without an image.
 */
#include "kinfolio/persons/Kinfolio_fs3.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form4", QString(), 900, 640, Qt::Tool);
  MakeLabelColumn(this,
                  {{&Label1, "Label1"},   {&Label2, "Label2"},   {&Label3, "Label3"},   {&Label4, "Label4"},
                   {&Label5, "Label5"},   {&Label6, "Label6"},   {&Label7, "Label7"},   {&Label8, "Label8"},
                   {&Label9, "Label9"},   {&Label10, "Label10"}, {&Label11, "Label11"}, {&Label12, "Label12"},
                   {&Label13, "Label13"}, {&Label14, "Label14"}, {&Label15, "Label15"}, {&Label16, "Label16"}},
                  10, 10, 24, 130, 280, "DataSource4");
  // Label23 is left out of this run because it stands on its own just above the grid.
  MakeLabelColumn(this,
                  {{&Label17, "Label17"}, {&Label18, "Label18"}, {&Label19, "Label19"}, {&Label20, "Label20"},
                   {&Label21, "Label21"}, {&Label22, "Label22"}, {&Label24, "Label24"}, {&Label25, "Label25"},
                   {&Label26, "Label26"}, {&Label27, "Label27"}, {&Label28, "Label28"}, {&Label29, "Label29"},
                   {&Label30, "Label30"}, {&Label31, "Label31"}},
                  440, 10, 24, 570, 310, "DataSource4");
  Label23 = MakeLabel(this, "Label23", 10, 400);
  DBGrid1 = Place(new DBGrid(this), "DBGrid1", 10, 418, 880, 110);
  DBGrid1->setDataSource(QStringLiteral("DataSource9"));
  DBGrid1->setColumns({{QStringLiteral("Person_id"), {}, 64},
                       {QStringLiteral("Form"), {}, 64},
                       {QStringLiteral("File_name"), {}, 300},
                       {QStringLiteral("Title"), {}, 280},
                       {QStringLiteral("Note"), {}, 150}});
  // Holds the addresses of the members, so the loop can assign each one; the order must match the
  // numbers in the names.
  QLabel** pictures[10] = {&IM01, &IM02, &IM03, &IM04, &IM05, &IM06, &IM07, &IM08, &IM09, &IM10};
  for (int i = 0; i < 10; ++i) {
    // The zero keeps names at two digits: i = 8 gives IM09, i = 9 gives IM10. The last label
    // starts at 10 + 9 * 88 = 802 and ends at 886, inside the 900 wide window.
    const QByteArray name = QByteArray("IM") + (i < 9 ? "0" : "") + QByteArray::number(i + 1);
    *pictures[i] = Place(new QLabel(this), name.constData(), 10 + i * 88, 536, 84, 96);
    (*pictures[i])->setAlignment(Qt::AlignCenter);
  }
}

}  // namespace kf
