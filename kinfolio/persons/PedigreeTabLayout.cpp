// The pedigree tab's widgets: the constructor builds the person list, the family boxes, the events
// and children grids, the bookmark panels and the progress panel. Its handlers and the redraw are in
// PedigreeTabHandlers.cpp, its language rows in PedigreeTabTexts.cpp.
#include "kinfolio/persons/PedigreeTab.h"

#include "kinfolio/app/ChartWindows.h"
#include "kinfolio/persons/PedigreeTabColumns.h"

#include <QPainter>

#include "platform/forms/FormBuilder.h"
#include "platform/dialogs/Connect.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/common/TableLayouts.h"

namespace kf {

void ConnectPedigreeHandlers(PedigreeTab* tab);

namespace {

QFrame* MakePanel(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& style) {
  auto* p = Place(new QFrame(parent), name, x, y, w, h);
  p->setFrameShape(QFrame::Panel);
  p->setFrameShadow(QFrame::Raised);
  p->setAutoFillBackground(true);
  p->setStyleSheet(QStringLiteral("QFrame#%1 { %2 border: 1px solid gray; }").arg(QLatin1String(name), style));
  return p;
}

// A small arrow picture pointing up, for the hint pictures under the grids.
QLabel* MakeHintArrow(QWidget* parent, const char* name, int x, int y) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setBrush(Qt::darkBlue);
  p.setPen(Qt::NoPen);
  const QPoint tri[3] = {{8, 1}, {15, 9}, {1, 9}};
  p.drawPolygon(tri, 3);
  p.drawRect(6, 9, 4, 6);
  p.end();
  auto* l = Place(new QLabel(parent), name, x, y, 16, 16);
  l->setPixmap(pm);
  l->hide();
  return l;
}

}  // namespace

PedigreeTab::PedigreeTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_pedigree"));

  BuildPersonList();
  BuildFamilyBoxes();
  BuildChartButtons();
  BuildEventAndChildGrids();
  BuildProgressPanel();
  BuildHiddenCounters();

  ConnectPedigreeHandlers(this);
}

// The person list, its letter buttons A to Z and its fast find.
void PedigreeTab::BuildPersonList() {
  DBGrid4 = Place(new DBGrid(this), "DBGrid4", 4, 45, 265, 568);
  DBGrid4->setDataSource(QStringLiteral("DataSource4"));
  DBGrid4->setColumns(PersonGridColumns(pedigree_columns::kList));
  DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);

  QPushButton** letters[26] = {&BitBtn46, &BitBtn47, &BitBtn48, &BitBtn49, &BitBtn50, &BitBtn51, &BitBtn52,
                               &BitBtn53, &BitBtn54, &BitBtn55, &BitBtn56, &BitBtn57, &BitBtn58, &BitBtn59,
                               &BitBtn60, &BitBtn61, &BitBtn62, &BitBtn63, &BitBtn64, &BitBtn65, &BitBtn66,
                               &BitBtn67, &BitBtn68, &BitBtn69, &BitBtn70, &BitBtn71};
  MakeSeries("BitBtn", 46, 26, [&](int i, const char* name) {
    const int row = i / 14, col = i % 14;
    *letters[i] = MakeButton(this, name, 4 + col * 19, 4 + row * 19, 19, 19, QString(QChar('A' + i)));
  });
  BitBtn72 = MakeButton(this, "BitBtn72", 4 + 12 * 19, 23, 38, 19, QStringLiteral("*"));
  BitBtn72->setEnabled(false);

  Label160 = MakeLabel(this, "Label160", 4, 613, QString(), 58, 11);
  Label160->setStyleSheet(QStringLiteral("color: red;"));
  Label128 = MakeLabel(this, "Label128", 6, 626, QStringLiteral("Fast find"));
  Edit22 = MakeEdit(this, "Edit22", 70, 623, 80, 19);
  Edit21 = MakeEdit(this, "Edit21", 154, 623, 90, 19);
  Edit22->setToolTip(QStringLiteral("Given filter"));
  Edit21->setToolTip(QStringLiteral("Surname filter"));
  BitBtn75 = MakeButton(this, "BitBtn75", 248, 623, 21, 19, QStringLiteral(">"));
}

// The family tree: the current person's box with the note and picture, the six boxes of parents and
// grandparents, and the lines joining them.
void PedigreeTab::BuildFamilyBoxes() {
  // The family tree: the current person in the middle, parents left, grandparents right.
  Panel1 = MakePanel(this, "Panel1", 280, 4, 713, 321, QStringLiteral("background-color: aqua;"));
  Panel2 = MakePanel(Panel1, "Panel2", 12, 86, 381, 150, QStringLiteral("background-color: rgb(192, 255, 255);"));
  // The name ends before the id beside it: a long name is cut at its own place, never drawn under the
  // id, and the id (right-aligned, ending where the box's texts end) has room for six digits.
  Label43 = MakeLabel(Panel2, "Label43", 8, 4, QString(), 316, 13);
  Label43->setStyleSheet(QStringLiteral("font-weight: bold;"));
  Label129 = MakeLabel(Panel2, "Label129", 326, 4, QString(), 51, 13);
  Label129->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label129->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
  Label44 = MakeLabel(Panel2, "Label44", 8, 24, QString(), 365, 13);
  Label45 = MakeLabel(Panel2, "Label45", 8, 40, QString(), 365, 13);
  DBMemo1 = Place(new DBMemo(Panel2), "DBMemo1", 6, 56, 275, 89);
  DBMemo1->setDataSource(QStringLiteral("DataSource4"));
  DBMemo1->setDataField(QStringLiteral("Note"));
  DBMemo1->setStyleSheet(BackgroundStyle(255, 255, 192));
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Image1 = Place(new QLabel(Panel2), "Image1", 286, 57, 89, 89);
  Image1->setAlignment(Qt::AlignCenter);

  struct Box {
    QFrame** panel;
    const char* panelName;
    int x, y, w;
    QLabel** l1;
    const char* n1;
    QLabel** l2;
    const char* n2;
    QLabel** l3;
    const char* n3;
  };
  const Box boxes[] = {
      {&Panel3, "Panel3", 80, 12, 312, &Label37, "Label37", &Label38, "Label38", &Label39, "Label39"},
      {&Panel4, "Panel4", 80, 260, 312, &Label40, "Label40", &Label41, "Label41", &Label42, "Label42"},
      {&Panel5, "Panel5", 428, 12, 280, &Label25, "Label25", &Label26, "Label26", &Label27, "Label27"},
      {&Panel6, "Panel6", 428, 76, 280, &Label28, "Label28", &Label29, "Label29", &Label30, "Label30"},
      {&Panel7, "Panel7", 428, 200, 280, &Label31, "Label31", &Label32, "Label32", &Label33, "Label33"},
      {&Panel8, "Panel8", 428, 260, 280, &Label34, "Label34", &Label35, "Label35", &Label36, "Label36"},
  };
  for (const Box& b : boxes) {
    *b.panel = MakePanel(Panel1, b.panelName, b.x, b.y, b.w, 50, QStringLiteral("background-color: white;"));
    *b.l1 = MakeLabel(*b.panel, b.n1, 6, 3, QString(), b.w - 12, 14);
    (*b.l1)->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    *b.l2 = MakeLabel(*b.panel, b.n2, 6, 18, QString(), b.w - 12, 13);
    *b.l3 = MakeLabel(*b.panel, b.n3, 6, 33, QString(), b.w - 12, 13);
  }
  // Thin lines joining the boxes.
  auto line = [this](int x, int y, int w, int h) {
    auto* f = new QFrame(Panel1);
    f->setGeometry(x, y, w, h);
    f->setStyleSheet(QStringLiteral("background-color: gray;"));
    f->lower();
  };
  line(40, 37, 2, 249);      // parents' bracket
  line(40, 37, 40, 2);
  line(40, 285, 40, 2);
  line(12, 160, 29, 2);
  line(400, 37, 2, 64);      // father's parents
  line(392, 37, 36, 2);
  line(400, 100, 28, 2);
  line(400, 225, 2, 61);     // mother's parents
  line(400, 225, 28, 2);
  line(392, 285, 36, 2);
}

// The chart launchers, the bookmark buttons of the family tree and the person sheet button.
void PedigreeTab::BuildChartButtons() {
  BitBtn45 = MakeButton(Panel1, "BitBtn45", 676, 152, 30, 25, QStringLiteral("P"));
  BitBtn45->hide();
  BitBtn45->setEnabled(false);
  BitBtn39 = MakeButton(Panel1, "BitBtn39", 632, 152, 40, 25, QStringLiteral("8"));
  BitBtn73 = MakeButton(Panel1, "BitBtn73", 589, 152, 40, 25, QStringLiteral("5"));
  BitBtn76 = MakeButton(Panel1, "BitBtn76", 544, 152, 40, 25, QStringLiteral("D"));
  for (QPushButton* b : {BitBtn39, BitBtn73, BitBtn76}) b->setEnabled(false);
  QPushButton** marks[9] = {&BitBtn79, &BitBtn80, &BitBtn81, &BitBtn82, &BitBtn83,
                            &BitBtn84, &BitBtn85, &BitBtn86, &BitBtn87};
  static const char* const kMarkTexts[3] = {"M+", "Mr", "Mc"};
  MakeSeries("BitBtn", 79, 9, [&](int i, const char* name) {
    const int kind = i / 3, slot = i % 3;
    *marks[i] = MakeButton(Panel1, name, 428 + kind * 21, 132 + slot * 21, 21, 21, QLatin1String(kMarkTexts[kind]));
    (*marks[i])->setEnabled(false);
    (*marks[i])->setStyleSheet(BookmarkButtonStyle(slot + 1, QStringLiteral("font-size: 8px; ")));
  });
  BitBtn37 = MakeButton(this, "BitBtn37", 952, 156, 29, 25, QStringLiteral("Pr"));
  BitBtn37->setEnabled(false);
}

// The events grid, its hidden work grid and the children grid, with their hint arrows.
void PedigreeTab::BuildEventAndChildGrids() {
  SG1 = Place(new StringGrid(8, 2, this), "SG1", 280, 332, 713, 149);
  SG1->setFixedColor(Qt::yellow);
  const int sg1Widths[8] = {70, 230, 90, 244, -1, 50, -1, -1};
  for (int c = 0; c < 8; ++c) SG1->setGridColumnWidth(c, sg1Widths[c]);
  SG3 = Place(new StringGrid(9, 2, this), "SG3", 288, 390, 693, 61);
  SG3->hide();
  DBGrid5 = Place(new DBGrid(this), "DBGrid5", 348, 568, 309, 69);
  DBGrid5->setDataSource(QStringLiteral("DataSource3"));
  DBGrid5->hide();
  Image5 = MakeHintArrow(this, "Image5", 310, 480);
  Image2 = MakeHintArrow(this, "Image2", 390, 480);
  Image6 = MakeHintArrow(this, "Image6", 942, 480);
  DBGrid14 = Place(new DBGrid(this), "DBGrid14", 280, 516, 713, 97);
  DBGrid14->setColumns(PersonGridColumns(pedigree_columns::kChildren));
  DBGrid14->setTitleColors(Qt::yellow, Qt::black);
  Image3 = MakeHintArrow(this, "Image3", 310, 610);
}

// The status line, the progress bar and the abort button of the long commands.
void PedigreeTab::BuildProgressPanel() {
  Label15 = MakeLabel(this, "Label15", 340, 623, QString(), 381, 17);
  // Bold, red until a database is loaded: its colour lives in the palette, which the open and the
  // page change set (a style sheet colour would override them).
  QFont statusFont = Label15->font();
  statusFont.setBold(true);
  statusFont.setPixelSize(13);
  Label15->setFont(statusFont);
  QPalette statusPalette = Label15->palette();
  statusPalette.setColor(QPalette::WindowText, Qt::red);
  Label15->setPalette(statusPalette);
  ProgressBar1 = Place(new QProgressBar(this), "ProgressBar1", 728, 619, 233, 21);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  BitBtn34 = MakeButton(this, "BitBtn34", 968, 619, 21, 21, QStringLiteral("X"));
  BitBtn34->hide();
}

// The hidden counters of persons, families, events, pictures and sources.
void PedigreeTab::BuildHiddenCounters() {
  QLabel** counters[5] = {&Label3, &Label4, &Label5, &Label6, &Label7};
  QLineEdit** counterEdits[5] = {&Edit9, &Edit10, &Edit11, &Edit12, &Edit13};
  // Each caption on the row of its own counter: Label4 persons (Edit9), Label3 families (Edit10).
  static const int kCounterRow[5] = {1, 0, 2, 3, 4};
  MakeSeries("Label", 3, 5, [&](int i, const char* name) {
    *counters[i] = MakeLabel(this, name, 4, 300 + kCounterRow[i] * 24);
    (*counters[i])->hide();
  });
  MakeSeries("Edit", 9, 5, [&](int i, const char* name) {
    *counterEdits[i] = MakeEdit(this, name, 160, 298 + i * 24, 60);
    (*counterEdits[i])->hide();
  });
}

void PedigreeTab::FillCommandPanel(CommandPanel& p) const {
  p.status = Label15;
  p.progress = ProgressBar1;
  p.abort = BitBtn34;
  p.counters = {Edit10, Edit9, Edit11, Edit12, Edit13};
  p.counterCaptions = {Label3, Label4, Label5, Label6, Label7};
  p.personList = DBGrid4;
  p.personNote = DBMemo1;
  p.page = {DBGrid4, DBGrid14, SG1, Panel1};
  p.hints = {Image2, Image3, Image5, Image6};
}

void PedigreeTab::OnAbortClicked(std::function<void()> abort) {
  kf::Connect(BitBtn34, &QPushButton::clicked, this, std::move(abort));
}

}  // namespace kf
