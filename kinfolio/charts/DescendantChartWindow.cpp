/*
 * Shows the descendant chart of the main window's current person and prints it. BuildModel copies
 * the person and the children out of the open queries, and FormPaint draws from that copy. A paint
 * that finds the model built for another person queues a rebuild, which ends in a new paint.
 * Printing draws the same model on white into an image and fits that to the page.
 */
#include "kinfolio/charts/DescendantChartWindow.h"

#include <QShowEvent>
#include <QTimer>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/charts/DescendantChartDatabase.h"
#include "platform/dialogs/Connect.h"
#include "platform/print/Print.h"

namespace kf {

TForm21* Form21 = nullptr;

using db::FieldInteger;
using db::FieldText;

TForm21::TForm21(QWidget* parent)
    : PrintableChartWindow(parent, {"Form21", "BitBtn_PrintDesc", {990, 742}, {934, 73}, {915, 3}}),
      BitBtn_PrintDesc(printButton) {
  setWindowTitle(QStringLiteral("Form21"));
  kf::Connect(BitBtn_PrintDesc, &QPushButton::clicked, this, [this] { BitBtn_PrintDescClick(); });
}

void TForm21::BuildModel() {
  // Cleared first, so the early returns below leave an empty chart with rootId -1 instead of the
  // previous person's.
  model = DescendantModel();
  if (!PS.database.DatabaseOpen || !DM) return;
  db::Query& list = DM->PersonList();
  if (!list.Active() || list.IsEmpty()) return;
  DescendantRoot root;
  root.surname = FieldText(list, "Surname");
  root.given = FieldText(list, "Given");
  root.birthDate = FieldText(list, "Birth_date");
  root.birthPlace = FieldText(list, "Birth_place");
  root.deathDate = FieldText(list, "Death_date");
  root.deathPlace = FieldText(list, "Death_place");
  root.idText = FieldText(list, "Person_id");
  root.sex = PS.pedigree.CurrentPersonSex;
  root.fatherId = FieldInteger(list, "Father_id");
  root.motherId = FieldInteger(list, "Mother_id");
  QVector<DescendantChildRow> children;
  db::Query& q5 = DM->Children();
  if (q5.Active()) {
    q5.First();
    // One row more than the boxes tells whether there are more than ten.
    for (int i = 0; i < PS.pedigree.ChildCount && i <= kDescendantChildBoxes && !q5.Eof(); ++i) {
      children.push_back({FieldText(q5, "Given"), FieldText(q5, "Sex"), FieldText(q5, "Birth_date"), FieldInteger(q5, "Person_id"),
                          FieldInteger(q5, "Father_id"), FieldInteger(q5, "Mother_id")});
      q5.Next();
    }
  }
  DescendantDatabase lookups(DM->PersonLookup(), DM->GeneralQuery());
  model = BuildDescendantModel(root, FieldInteger(list, "Person_id"), children, PS.French(), lookups);
}

void TForm21::FormShow() {
  BuildModel();
  DarkBackground = true;
  setWindowTitle(PS.database.DatabaseDisplayName);
}

void TForm21::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. They keep the model and the background as they are.
  if (!event->spontaneous()) FormShow();
}

void TForm21::FormPaint(QPainter& painter, bool dark) {
  // The main window moved to another person: the model is built again after this paint, outside it.
  if (PS.database.DatabaseOpen && model.rootId != PS.pedigree.CurrentPersonId && !rebuildQueued_ && isVisible()) {
    // Further paints before the timer fires would otherwise queue a rebuild each. The timer is
    // bound to this window, so it does not fire once the window is destroyed.
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      rebuildQueued_ = false;
      try {
        BuildModel();
      } catch (const std::exception&) {
        model = DescendantModel();
        // Marks the empty model as built for the current person. Otherwise the update below would
        // paint, find a mismatch and queue the failing rebuild again without end.
        model.rootId = PS.pedigree.CurrentPersonId;
      }
      update();
    });
  }
  DrawDescendantChart(painter, model, rect(), dark, PS.settings.ProgramDir, pictures);
}

void TForm21::BitBtn_PrintDescClick() {
  if (ChartBusy() || !print::RequirePrinter(PS.French())) return;
  ChartBusyScope busy(this);
  // The new image has undefined pixels; the background fill in DrawDescendantChart covers it, as
  // rect() has the same size.
  QImage image(size(), QImage::Format_RGB32);
  {
    QPainter p(&image);
    DrawDescendantChart(p, model, rect(), false, PS.settings.ProgramDir, pictures);
    // The buttons are child widgets and not part of the chart drawing, so they are rendered into
    // the image one by one at their places in the window.
    for (int i = 0; i < 9; ++i)
      if (QPushButton* b = bookmarks.buttons[i]) b->render(&p, b->pos(), QRegion(), QWidget::DrawChildren);
  }
  // A PDF file is named after the chart's person, else the database (the caption).
  const QString name = (model.root.given.trimmed() + u' ' + model.root.surname.trimmed()).trimmed();
  auto job = print::StartPrint(
      {print::Orientation::Landscape, windowTitle(), name.isEmpty() ? windowTitle() : name, PS.French()});
  // Without a job nothing is printed, and the busy scope ends with the return.
  if (!job) return;
  print::DrawFitted(job->Painter(), job->PageRect(), image);
  QString error;
  if (!job->End(&error)) print::ReportPrintFailure(PS.French(), error);
}

}  // namespace kf
