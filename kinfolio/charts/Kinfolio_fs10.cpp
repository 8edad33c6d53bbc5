/*
 * Lays out a fixed dialog of four radio groups and three labels that look like links; its captions
 * are left empty here.
 */
#include "kinfolio/charts/Kinfolio_fs10.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

TForm11* Form11 = nullptr;

TForm11::TForm11(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form11", QString(), 520, 300);
  auto group = [this](const char* name, int x, int y, int w, int h, int items) {
    auto* g = Place(new RadioGroup(this), name, x, y, w, h);
    QStringList texts;
    // The blank texts only set the number of choices: items 3 makes three buttons, and the first
    // is then selected.
    for (int i = 0; i < items; ++i) texts << QString();
    g->setItems(texts);
    g->setItemIndex(0);
    return g;
  };
  RadioGroup3 = group("RadioGroup3", 10, 10, 330, 90, 3);
  RadioGroup5 = group("RadioGroup5", 350, 10, 160, 90, 2);
  RadioGroup4 = group("RadioGroup4", 10, 110, 330, 64, 2);
  RadioGroup1 = group("RadioGroup1", 350, 110, 160, 64, 2);
  const QString link = QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;");
  Label1 = MakeLabel(this, "Label1", 30, 220);
  Label2 = MakeLabel(this, "Label2", 180, 220);
  Label3 = MakeLabel(this, "Label3", 400, 220);
  for (QLabel* l : {Label1, Label2, Label3}) {
    // The style and the hand cursor make plain labels look clickable.
    l->setStyleSheet(link);
    l->setCursor(Qt::PointingHandCursor);
  }
}

}  // namespace kf
