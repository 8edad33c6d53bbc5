/*
 * Builds a TForm21 whose print button is the base class's own.
 */
#include "kinfolio/charts/Kinfolio_fs20.h"

namespace kf {

TForm21* Form21 = nullptr;

TForm21::TForm21(QWidget* parent)
    : PrintableChartWindow(parent, "Form21", "BitBtn_PrintDesc"), BitBtn_PrintDesc(printButton) {}

}  // namespace kf
