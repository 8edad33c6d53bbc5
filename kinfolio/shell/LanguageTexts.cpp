/*
 * Gathers the translated texts of the whole program into one table. Each window or tab adds its
 * own rows through a shared builder, and the order of the calls becomes the order of the rows. The
 * table is built at the first call and kept for the rest of the run.
 */
#include "kinfolio/shell/LanguageTexts.h"

#include "kinfolio/charts/AncestorChartPrintDialogTexts.h"
#include "kinfolio/charts/PhotoTreeWindowTexts.h"
#include "kinfolio/charts/FiveLevelChartWindowTexts.h"
#include "kinfolio/charts/DescendantChartWindowTexts.h"
#include "kinfolio/checks/ChecksWindowTexts.h"
#include "kinfolio/checks/StatsTabTexts.h"
#include "kinfolio/gedcom/SubmitterDialogTexts.h"
#include "kinfolio/persons/EventDetailsWindowTexts.h"
#include "kinfolio/persons/PersonDialogTexts.h"
#include "kinfolio/persons/PersonSheetTexts.h"
#include "kinfolio/persons/SourceDetailsWindowTexts.h"
#include "kinfolio/persons/PedigreeTabTexts.h"
#include "kinfolio/persons/PersonsTabTexts.h"
#include "kinfolio/persons/SeekTabTexts.h"
#include "kinfolio/records/EventsTabTexts.h"
#include "kinfolio/records/FamiliesTabTexts.h"
#include "kinfolio/records/CoupleListWindowTexts.h"
#include "kinfolio/records/MultimediaTabTexts.h"
#include "kinfolio/records/RepositoriesTabTexts.h"
#include "kinfolio/records/SeekEventsTabTexts.h"
#include "kinfolio/records/SourcesTabTexts.h"
#include "kinfolio/shell/MainWindowTexts.h"
#include "kinfolio/shell/DatabaseNameDialogTexts.h"
#include "kinfolio/shell/ConfigurationDialogTexts.h"

namespace kf {

const QVector<LanguageTextRow>& LanguageTextTable() {
  // The lambda runs once, when the static is initialised; later calls return the same rows, so
  // callers may keep the reference but cannot change the table.
  static const QVector<LanguageTextRow> table = [] {
    QVector<LanguageTextRow> rows;
    // The builder is tied to this local vector, so the rows must be declared before it.
    LanguageTableBuilder b(rows);
    // The main window, then its tab sheets in page order.
    AddMainWindowTexts(b);
    AddPedigreeTabTexts(b);
    AddPersonsTabTexts(b);
    AddEventsTabTexts(b);
    AddMultimediaTabTexts(b);
    AddSeekTabTexts(b);
    AddSeekEventsTabTexts(b);
    AddFamiliesTabTexts(b);
    AddSourcesTabTexts(b);
    AddRepositoriesTabTexts(b);
    AddStatsTabTexts(b);
    // The other windows in creation order (see Forms.cpp).
    AddForm2Texts(b);
    // A window whose function is not called here has no rows in the table, so a new translated
    // window needs its call added at its place in the order.
    AddForm3Texts(b);
    AddForm4Texts(b);
    AddForm5Texts(b);
    AddForm6Texts(b);
    AddForm7Texts(b);
    AddForm8Texts(b);
    AddForm9Texts(b);
    AddForm11Texts(b);
    AddForm12Texts(b);
    AddForm15Texts(b);
    AddForm16Texts(b);
    AddForm21Texts(b);
    return rows;
  }();
  return table;
}

}  // namespace kf
