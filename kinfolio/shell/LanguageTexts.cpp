#include "kinfolio/shell/LanguageTexts.h"

#include "kinfolio/charts/Kinfolio_fs10Texts.h"
#include "kinfolio/charts/Kinfolio_fs14Texts.h"
#include "kinfolio/charts/Kinfolio_fs15Texts.h"
#include "kinfolio/charts/Kinfolio_fs20Texts.h"
#include "kinfolio/checks/Kinfolio_fs11Texts.h"
#include "kinfolio/checks/StatsTabTexts.h"
#include "kinfolio/gedcom/Kinfolio_fs7Texts.h"
#include "kinfolio/persons/Kinfolio_fs1Texts.h"
#include "kinfolio/persons/Kinfolio_fs2Texts.h"
#include "kinfolio/persons/Kinfolio_fs3Texts.h"
#include "kinfolio/persons/Kinfolio_fs4Texts.h"
#include "kinfolio/persons/PedigreeTabTexts.h"
#include "kinfolio/persons/PersonsTabTexts.h"
#include "kinfolio/persons/SeekTabTexts.h"
#include "kinfolio/records/EventsTabTexts.h"
#include "kinfolio/records/FamiliesTabTexts.h"
#include "kinfolio/records/Kinfolio_fs6Texts.h"
#include "kinfolio/records/MultimediaTabTexts.h"
#include "kinfolio/records/RepositoriesTabTexts.h"
#include "kinfolio/records/SeekEventsTabTexts.h"
#include "kinfolio/records/SourcesTabTexts.h"
#include "kinfolio/shell/Kinfolio_FPTexts.h"
#include "kinfolio/shell/Kinfolio_fs5Texts.h"
#include "kinfolio/shell/Kinfolio_fs8Texts.h"

namespace kf {

const QVector<LanguageTextRow>& LanguageTextTable() {
  static const QVector<LanguageTextRow> table = [] {
    QVector<LanguageTextRow> rows;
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
