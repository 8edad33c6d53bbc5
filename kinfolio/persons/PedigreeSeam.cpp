// Redraw of the pedigree page; until the page itself is drawn, the person list shows the current row.
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/shell/Kinfolio_DM.h"
#include "kinfolio/shell/Kinfolio_FP.h"
#include "kinfolio/shell/ProgramState.h"

namespace kf {

void TForm1::ShowPedigree() {
  if (!DM || !DM->Query4.Active() || DM->Query4.IsEmpty()) return;
  PS.CurrentPersonId = DM->Query4.FieldByName(QStringLiteral("Person_id")).AsInteger();
}

}  // namespace kf
