#include "kinfolio/charts/Kinfolio_fs15.h"

#include "kinfolio/charts/ChartBookmarks.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form16", QString(), 1000, 700, Qt::Window);
  bookmarks = MakeChartBookmarkButtons(this, {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7,
                                              &BitBtn8, &BitBtn9});
  BitBtn_Print5niv = MakeButton(this, "BitBtn_Print5niv", 960, 8, 32, 28, QStringLiteral("Pr"));
}

}  // namespace kf
