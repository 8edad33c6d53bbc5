#include "kinfolio/persons/SeekTab.h"

#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/app/PersonGridColumns.h"
#include "kinfolio/app/Printouts.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

SeekTab::SeekTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_seek"));
  QLineEdit** edits[22] = {&Edit_1,  &Edit_2,  &Edit_3,  &Edit_4,  &Edit_5,  &Edit_6,  &Edit_7,  &Edit_8,
                           &Edit_9,  &Edit_10, &Edit_11, &Edit_12, &Edit_13, &Edit_14, &Edit_15, &Edit_16,
                           &Edit_17, &Edit_18, &Edit_19, &Edit_20, &Edit_21, &Edit_22};
  struct LabelName {
    QLabel** label;
    const char* name;
    const char* design;
  };
  const LabelName labels[22] = {
      {&Label1, "Label1", "Given"},           {&Label2, "Label2", "Surname"},
      {&Label8, "Label8", "Prefix"},          {&Label9, "Label9", "Suffix"},
      {&Label10, "Label10", "Nickname"},      {&Label11, "Label11", "Sex"},
      {&Label12, "Label12", "Birth date"},    {&Label13, "Label13", "Birth place"},
      {&Label14, "Label14", "Death date"},    {&Label16, "Label16", "Death place"},
      {&Label17, "Label17", "Burial date"},   {&Label18, "Label18", "Burial place"},
      {&Label19, "Label19", "Afn"},           {&Label20, "Label20", "Ssn"},
      {&Label21, "Label21", "Reference"},     {&Label22, "Label22", "Change date"},
      {&Label23, "Label23", "Description"},   {&Label24, "Label24", "Residence"},
      {&Label46, "Label46", "Residence date"}, {&Label47, "Label47", "Residence place"},
      {&Label48, "Label48", "Source"},        {&Label127, "Label127", "File"},
  };
  MakeSeries("Edit_", 1, 22, [&](int i, const char* name) {
    const int col = i / 11, row = i % 11;
    const int x = 4 + col * 440, y = 6 + row * 23;
    *labels[i].label = MakeLabel(this, labels[i].name, x, y + 3, QLatin1String(labels[i].design), 100, 15);
    *edits[i] = MakeEdit(this, name, x + 104, y, 230);
  });

  Label88 = MakeLabel(this, "Label88", 4, 265, QStringLiteral("Person id from"), 100, 15);
  Edit_0_a = MakeEdit(this, "Edit_0_a", 108, 262, 70);
  Label89 = MakeLabel(this, "Label89", 184, 265, QStringLiteral("to"), 20, 15);
  Edit_0_b = MakeEdit(this, "Edit_0_b", 208, 262, 70);
  Label108 = MakeLabel(this, "Label108", 444, 265, QStringLiteral("Family id from"), 100, 15);
  Edit_16_a = MakeEdit(this, "Edit_16_a", 548, 262, 70);
  Label109 = MakeLabel(this, "Label109", 624, 265, QStringLiteral("to"), 20, 15);
  Edit_16_b = MakeEdit(this, "Edit_16_b", 648, 262, 70);
  Edit_0_a->setText(QStringLiteral("0"));
  Edit_0_b->setText(QStringLiteral("999999"));
  Edit_16_a->setText(QStringLiteral("0"));
  Edit_16_b->setText(QStringLiteral("999999"));
  for (QLineEdit* e : {Edit_0_a, Edit_0_b, Edit_16_a, Edit_16_b})
    e->setStyleSheet(QStringLiteral("background-color: black; color: white;"));

  Label72 = MakeLabel(this, "Label72", 4, 296, QString(), 420, 16);
  Label72->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label73 = MakeLabel(this, "Label73", 444, 290);
  Label74 = MakeLabel(this, "Label74", 444, 306);

  BitBtn5 = MakeButton(this, "BitBtn5", 890, 6, 100, 28, QStringLiteral("Find"));
  BitBtn5->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn6 = MakeButton(this, "BitBtn6", 890, 40, 100, 28, QStringLiteral("Clear"));
  BitBtn1 = MakeButton(this, "BitBtn1", 890, 74, 100, 28, QStringLiteral("List"));
  connect(BitBtn1, &QPushButton::clicked, this, [] { if (Reports()) Reports()->PreviewPersonsList(); });
  Button1 = MakeButton(this, "Button1", 890, 150, 100, 25, QStringLiteral("Print"));
  Button2 = MakeButton(this, "Button2", 890, 180, 100, 25, QStringLiteral("Preview"));

  DBGrid1 = Place(new DBGrid(this), "DBGrid1", 4, 326, 989, 310);
  DBGrid1->setColumns(AllPersonGridColumns());
}

}  // namespace kf
