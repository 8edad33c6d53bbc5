/*
 * Shows the ancestor chart in a window of its own, a canvas above a horizontal scroll bar. Opening
 * it disables the main window, shows the chart and loads the root and ancestors into the state;
 * hiding it enables the main window again. Paints read the root's texts and the children afresh
 * and draw them with the loaded ancestors at the bar's position. The child ids that the drawing
 * returns are kept in the same state that left clicks are tested against, while other buttons
 * bring up the print dialog.
 */
#include "kinfolio/charts/AncestorChartWindow.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "kinfolio/app/ChartCaption.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/charts/AncestorChartDatabase.h"
#include "kinfolio/charts/AncestorChartOutput.h"
#include "kinfolio/charts/AncestorChartPrintDialog.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowHints.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

TForm10* Form10 = nullptr;

namespace {

// The drawing area: paints and clicks go to the window.
class ChartCanvas : public QWidget {
 public:
  ChartCanvas(TForm10* chart) : QWidget(chart), chart_(chart) {
    // With this attribute Qt does not clear the canvas before a paint, so FormPaint has to cover
    // the area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setClipRegion(event->region());
    chart_->FormPaint(p, rect());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    chart_->FormMouseUp(event->button(), at.x(), at.y());
  }

 private:
  TForm10* chart_;
};

}  // namespace

void TForm10::DatabaseOpened() { setWindowTitle(AncestorChartCaption()); }

TForm10::TForm10(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form10", QStringLiteral("Form10 = fs9 = Pedigree style 2"), 1017, 764, Qt::Window);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  Canvas = new ChartCanvas(this);
  Canvas->setObjectName(QStringLiteral("Canvas"));
  HorzScrollBar = new QScrollBar(Qt::Horizontal, this);
  HorzScrollBar->setObjectName(QStringLiteral("HorzScrollBar"));
  HorzScrollBar->setSingleStep(10);
  HorzScrollBar->setTracking(true);
  kf::Connect(HorzScrollBar, &QScrollBar::valueChanged, Canvas, [this] { Canvas->update(); });
  // The strip stays centred while the window settles to its size, until the user moves it.
  kf::Connect(HorzScrollBar, &QScrollBar::actionTriggered, this, [this] { centrePending_ = false; });
  LayOut();
}

int TForm10::ClientWidth() const { return Canvas->width(); }
int TForm10::ClientHeight() const { return Canvas->height(); }

void TForm10::SetPosition(int position) { HorzScrollBar->setValue(position); }
void TForm10::Recentre() { SetPosition(CentredChartScroll(ClientWidth())); }

QImage TForm10::RenderShown() {
  return RenderAncestorChart(state, CurrentFrame(), Position(), QSize(ClientWidth(), ClientHeight()), false, pictures);
}

QImage TForm10::RenderSlice(const AncestorChartFrame& frame, int position) {
  return RenderAncestorChart(state, frame, position, QSize(kChartStripWidth, kChartImageHeight), false, pictures);
}

QImage TForm10::RenderStrip() { return RenderChartStrip(state, CurrentFrame(), pictures); }

bool TForm10::PrintText(const AncestorChartFrame& frame, const QString& databaseName, QString* error,
                        const QString& fileName, bool french) {
  return PrintAncestorText(state, frame, databaseName, error, fileName, french);
}

void TForm10::LayOut() {
  const int bar = HorzScrollBar->sizeHint().height();
  // The canvas is sized first, because ClientWidth() reads it for the range, the page step and the
  // centring below. A width of 1920 gives a range of 0 to 9610; a window wider than the strip
  // gives 0, and nothing scrolls.
  Canvas->setGeometry(0, 0, width(), std::max(0, height() - bar));
  HorzScrollBar->setGeometry(0, height() - bar, width(), bar);
  HorzScrollBar->setRange(0, std::max(0, kChartRange - ClientWidth()));
  HorzScrollBar->setPageStep(std::max(1, ClientWidth()));
  // SetPosition uses setValue, which does not emit actionTriggered, so centring here leaves
  // centrePending_ set for the next resize.
  if (centrePending_) SetPosition(CentredChartScroll(ClientWidth()));
}

void TForm10::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void TForm10::FormShow() {
  if (MainWindow()) MainWindow()->SetSkinActive(false);
  SetPosition(CentredChartScroll(ClientWidth()));
  centrePending_ = true;
  // Slot 1 takes only File_objet here, as the root's names come from the frame at paint time. Both
  // values are cleared first, so a closed or empty list leaves nothing of an earlier root and the
  // id stays 0.
  state.ancestors[1] = AncestorSlot();
  state.ChartRootId = 0;
  db::Query& list = DM->PersonList();
  if (list.Active() && !list.IsEmpty()) {
    state.ancestors[1].File_objet = list.FieldByName(QStringLiteral("File_objet")).AsString();
    state.ChartRootId = list.FieldByName(QStringLiteral("Person_id")).AsInteger();
  }
  AncestorChartDatabase lookups(DM->PersonLookup(), DM->FamilyLookup());
  LoadAncestors(lookups, PS.pedigree.CurrentPersonFamc, state);
  state.DarkBackground = true;
}

AncestorChartFrame TForm10::CurrentFrame(int limit) const {
  // A negative limit means the whole ChildCount; with 5 children a limit of 3 gives 3 and a limit
  // of 9 gives 5.
  const int count = limit < 0 ? PS.pedigree.ChildCount : std::min(limit, PS.pedigree.ChildCount);
  return ReadChartFrame(DM->PersonList(), DM->Children(), PS.pedigree.CurrentPersonSex, count);
}

void TForm10::FormPaint(QPainter& painter, const QRect& area) {
  AncestorChartFrame frame;
  // With the database closed an empty frame is still drawn. Exceptions must not escape from a Qt
  // event handler, so a failed read is caught here.
  if (PS.database.DatabaseOpen) {
    try {
      frame = CurrentFrame();
    } catch (const std::exception&) {
      frame = AncestorChartFrame();  // a dataset that fails to read draws no root texts and no row
    }
  }
  state.ChartChildIds = DrawAncestorChart(painter, state, frame, Position(), area, state.DarkBackground, pictures);
}

void TForm10::FormMouseUp(Qt::MouseButton button, int x, int y) {
  if (ChartBusy()) return;
  if (button != Qt::LeftButton) {
    // The dialog belongs to the chart: above it, also when the chart is shown again.
    if (Form11) ShowOwnedBy(Form11, this);
    return;
  }
  // The hit test takes the scroll position that paints use; an id of 0 or less leads nowhere.
  const int id = AncestorChartHit(x, y, Position(), state);
  if (id > 0) ChartNavigate(*this, id);
}

void TForm10::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  LayOut();
  // Its print dialog, left open while the chart was hidden, stays above it once it is mapped.
  QTimer::singleShot(0, this, [this] { RaiseOwnedWindows(this); });
}

void TForm10::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Undoes what FormShow and OpenAncestorChart did to the main window, whichever way the chart was
  // hidden.
  if (MainWindow()) {
    MainWindow()->SetSkinActive(PS.settings.SkinOn);
    MainWindow()->Window()->setEnabled(true);
  }
}

void OpenAncestorChart() {
  if (!Form10) return;
  QWidget* main = MainWindow() ? MainWindow()->Window() : nullptr;
  if (main) main->setEnabled(false);
  try {
    // Shown before FormShow, which centres the strip by the canvas width and reads the database.
    // If that throws, the handler below hides the chart and enables the main window, which would
    // otherwise stay locked.
    Form10->showMaximized();
    Form10->FormShow();
    Form10->Canvas->update();
  } catch (const std::exception& e) {
    Form10->hide();
    if (main) main->setEnabled(true);
    Dialogs().Error(Tr("L'arbre ascendant ne peut pas être affiché :\n%1",
                       "The ancestor chart cannot be shown:\n%1", QString::fromUtf8(e.what())));
  }
}

}  // namespace kf
