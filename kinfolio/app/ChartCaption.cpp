/*
 * Fills a French or English template at each call, so a window title already set keeps its old
 * name and language until it is set again.
 */
#include "kinfolio/app/ChartCaption.h"

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"

namespace kf {

QString AncestorChartCaption() {
  return Tr("%1%2Déplacer le curseur du bas pour faire défiler cet arbre.    Clic droit pour imprimer.   "
            "Clic gauche pour sauter.",
            "%1%2Move the cursor at screen bottom to sweep this tree.      Right click to print.   "
            "Left click to jump.",
            PS.database.DatabaseDisplayName, QString(15, QLatin1Char(' ')));
}

}  // namespace kf
