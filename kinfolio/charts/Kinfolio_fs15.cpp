/*
 * Builds a TForm16 whose print button is the base class's own.
 */
#include "kinfolio/charts/Kinfolio_fs15.h"

namespace kf {

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* parent)
    : PrintableChartWindow(parent, "Form16", "BitBtn_Print5niv"), BitBtn_Print5niv(printButton) {}

}  // namespace kf
