#include "kinfolio/charts/PrintableChartWindow.h"

#include "kinfolio/charts/ChartBookmarks.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

PrintableChartWindow::PrintableChartWindow(QWidget* parent, const char* name, const char* printName)
    : QDialog(parent) {
  SetupWindow(this, name, QString(), 1000, 700, Qt::Window);
  bookmarks = MakeChartBookmarkButtons(this, {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7,
                                              &BitBtn8, &BitBtn9});
  printButton = MakeButton(this, printName, 960, 8, 32, 28, QStringLiteral("Pr"));
}

}  // namespace kf
