#include "kinfolio/charts/Kinfolio_fs20.h"

#include "kinfolio/charts/ChartBookmarks.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

TForm21* Form21 = nullptr;

TForm21::TForm21(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form21", QString(), 1000, 700, Qt::Window);
  bookmarks = MakeChartBookmarkButtons(this, {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7,
                                              &BitBtn8, &BitBtn9});
  BitBtn_PrintDesc = MakeButton(this, "BitBtn_PrintDesc", 960, 8, 32, 28, QStringLiteral("Pr"));
}

}  // namespace kf
