/*
 * Keeps the ancestors loaded at each rebuild and paints them with the root and children read
 * afresh at each paint. Painting also records the child ids that the click test uses. Printing
 * runs the same paint on an offscreen image, so a change to the drawing reaches both screen and
 * paper.
 */
#include "kinfolio/charts/FiveLevelChartWindow.h"

#include <QShowEvent>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/charts/AncestorChartDatabase.h"
#include "platform/dialogs/Connect.h"
#include "platform/print/Print.h"

namespace kf {

TForm16* Form16 = nullptr;

namespace {
QString Text(db::DataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }
}  // namespace

// BitBtn_Print5niv is a second pointer to the base class's printButton, not another button.
TForm16::TForm16(QWidget* parent)
    : PrintableChartWindow(parent, {"Form16", "BitBtn_Print5niv", {800, 600}, {744, 465}, {726, 501}}),
      BitBtn_Print5niv(printButton) {
  setWindowTitle(QStringLiteral("Form16"));
  kf::Connect(BitBtn_Print5niv, &QPushButton::clicked, this, [this] { BitBtn_Print5nivClick(); });
}

void TForm16::FormShow() {
  // Cleared first, so that without an open database no ancestors of an earlier person remain.
  places = AncestorSlots();
  if (PS.database.DatabaseOpen && DM) {
    AncestorChartDatabase lookups(DM->PersonLookup(), DM->FamilyLookup());
    // The parents of Sosa n are 2n and 2n + 1, so walking families 1 to 7 fills places up to 15.
    LoadAncestors(lookups, PS.pedigree.CurrentPersonFamc, places, 7);
  }
  DarkBackground = true;
  setWindowTitle(PS.database.DatabaseDisplayName);
}

void TForm16::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore after minimising, and need no
  // reload.
  if (!event->spontaneous()) FormShow();
}

FiveLevelFrame TForm16::CurrentFrame() const {
  FiveLevelFrame f;
  if (!PS.database.DatabaseOpen || !DM) return f;
  f.sex = PS.pedigree.CurrentPersonSex;
  db::Query& list = DM->PersonList();
  // Without a current row the six texts stay empty, but the sex and the children are still read.
  if (list.Active() && !list.IsEmpty()) {
    f.surname = Text(list, "Surname");
    f.given = Text(list, "Given");
    f.birthDate = Text(list, "Birth_date");
    f.birthPlace = Text(list, "Birth_place");
    f.deathDate = Text(list, "Death_date");
    f.deathPlace = Text(list, "Death_place");
  }
  f.children = ReadChartFrame(DM->PersonList(), DM->Children(), PS.pedigree.CurrentPersonSex, PS.pedigree.ChildCount).children;
  return f;
}

void TForm16::FormPaint(QPainter& painter, bool dark) {
  FiveLevelFrame frame;
  try {
    frame = CurrentFrame();
  } catch (const std::exception&) {
    frame = FiveLevelFrame();  // a dataset that fails to read draws the empty chart
  }
  ChildRowIds = DrawFiveLevelChart(painter, places, frame, rect(), dark);
}

void TForm16::BitBtn_Print5nivClick() {
  if (ChartBusy() || !print::RequirePrinter(PS.French())) return;
  ChartBusyScope busy(this);
  QImage image(size(), QImage::Format_RGB32);
  {
    // The inner block ends this painter before the image is used for the print.
    QPainter p(&image);
    FormPaint(p, false);  // offscreen: the screen keeps its black chart and its buttons
  }
  // A PDF file is named after the chart's person, else the database (the caption).
  QString name;
  try {
    const FiveLevelFrame frame = CurrentFrame();
    // The outer trim drops the joining blank when either name is empty; if both are, the caption
    // serves instead.
    name = (frame.given.trimmed() + u' ' + frame.surname.trimmed()).trimmed();
  } catch (const std::exception&) {
  }
  auto job = print::StartPrint(
      {print::Orientation::Portrait, windowTitle(), name.isEmpty() ? windowTitle() : name, PS.French()});
  if (!job) return;
  print::DrawTopLeft(job->Painter(), QPoint(0, 0), image, job->Resolution());
  QString error;
  if (!job->End(&error)) print::ReportPrintFailure(PS.French(), error);
}

}  // namespace kf
