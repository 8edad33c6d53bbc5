// The five-level chart, the descendant chart and the photo tree as windows over a small database in
// the real main window: the 27 bookmark buttons kept in step, recalls, the slots forgotten by every
// change of database, clicks, and the three prints read back from PDF files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <functional>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/charts/PhotoTreeWindow.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/charts/DescendantChartWindow.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/shell/DatabaseNameDialog.h"
#include "platform/print/Print.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::Values;
using T = LogicalTable;

// The nine buttons of one window in the order store 1-3, recall 1-3, clear 1-3.
struct Panel {
  const char* window;
  QPushButton* buttons[9];
};

class ChartWindows : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    const std::initializer_list<Values> persons = {
        {{"Person_id", 1}, {"Surname", "Root"}, {"Given", "Ann"}, {"Sex", "F"}, {"Famc", 10}, {"Birth_date", "1960"},
          {"Father_id", 2}, {"Mother_id", 3}},
         {{"Person_id", 2}, {"Surname", "Father"}, {"Given", "Paul"}, {"Sex", "M"}, {"Famc", 20}},
         {{"Person_id", 3}, {"Surname", "Mother"}, {"Given", "Eve"}, {"Sex", "F"}, {"File_objet", folder + "eve.jpg"}},
         {{"Person_id", 4}, {"Surname", "Grandpa"}, {"Given", "Jean"}, {"Sex", "M"}},
         {{"Person_id", 5}, {"Surname", "Kid"}, {"Given", "Leo"}, {"Sex", "M"}, {"Famc", 30}, {"Father_id", 7},
          {"Mother_id", 1}, {"Birth_date", "1990"}},
         {{"Person_id", 6}, {"Surname", "Kid"}, {"Given", "Mia"}, {"Sex", "F"}, {"Famc", 30}, {"Father_id", 7},
          {"Mother_id", 1}, {"Birth_date", "1992"}},
         {{"Person_id", 7}, {"Surname", "Partner"}, {"Given", "Max"}, {"Sex", "M"}},
         {{"Person_id", 8}, {"Surname", "Kid"}, {"Given", "Zoe"}, {"Sex", "F"}, {"Father_id", 5}}};
    const std::initializer_list<Values> families = {{{"Family_id", 10}, {"Husband_id", 2}, {"Wife_id", 3}},
                                                    {{"Family_id", 20}, {"Husband_id", 4}},
                                                    {{"Family_id", 30}, {"Husband_id", 7}, {"Wife_id", 1}}};
    path = CreateDatabase("Charts_base", {{T::Persons, persons}, {T::Families, families}});
    OpenDescriptor(path);
    ASSERT_TRUE(PS.database.DatabaseOpen);
    MoveTo(1);
  }
  void TearDown() override {
    for (QWidget* w : {static_cast<QWidget*>(Form15), static_cast<QWidget*>(Form16), static_cast<QWidget*>(Form21)})
      w->hide();
    DatabaseWindowsTest::TearDown();
  }
  // The main window's own move to a person, as a click in its list does it.
  static void MoveTo(int id) {
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), id, false));
    Form1->ShowPedigree();
  }
  static QVector<Panel> Panels() {
    PedigreeTab* t = Form1->_pedigree;
    return {{"main", {t->BitBtn79, t->BitBtn80, t->BitBtn81, t->BitBtn82, t->BitBtn83, t->BitBtn84, t->BitBtn85,
                      t->BitBtn86, t->BitBtn87}},
            {"Form16", {Form16->BitBtn1, Form16->BitBtn2, Form16->BitBtn3, Form16->BitBtn4, Form16->BitBtn5,
                        Form16->BitBtn6, Form16->BitBtn7, Form16->BitBtn8, Form16->BitBtn9}},
            {"Form21", {Form21->BitBtn1, Form21->BitBtn2, Form21->BitBtn3, Form21->BitBtn4, Form21->BitBtn5,
                        Form21->BitBtn6, Form21->BitBtn7, Form21->BitBtn8, Form21->BitBtn9}}};
  }
  // Every window shows the slot as filled with that "Mr" hint, or as empty (hint null) with its
  // "M+" button enabled when `storable`.
  static void ExpectSlot(int slot, const QString* hint, bool storable = true) {
    for (const Panel& p : Panels()) {
      const bool filled = hint != nullptr;
      EXPECT_EQ(p.buttons[slot - 1]->isEnabled(), !filled && storable) << p.window << " M+ " << slot;
      EXPECT_EQ(p.buttons[slot + 2]->isEnabled(), filled) << p.window << " Mr " << slot;
      EXPECT_EQ(p.buttons[slot + 5]->isEnabled(), filled) << p.window << " Mc " << slot;
      EXPECT_EQ(p.buttons[slot + 2]->toolTip(), filled ? *hint : QString()) << p.window << " hint " << slot;
    }
  }
  static void ShowBoth() {
    Form1->_pedigree->BitBtn73Click();
    Form1->_pedigree->BitBtn76Click();
    ASSERT_TRUE(Form16->isVisible());
    ASSERT_TRUE(Form21->isVisible());
  }

  QString path;
};

// Whether the button's caption shows in colour (the disabled look is all greys).
bool ShowsColour(QPushButton* b) {
  const QImage image = b->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 50) return true;
    }
  return false;
}

TEST_F(ChartWindows, StoreAndClearOnAnyWindowShowOnAllTwentySeven) {
  for (int slot = 1; slot <= 3; ++slot) ExpectSlot(slot, nullptr);
  ShowBoth();
  // Slot 2's buttons are maroon only while they can be clicked.
  for (QPushButton* b : {Form1->_pedigree->BitBtn80, Form16->BitBtn2, Form21->BitBtn2}) EXPECT_TRUE(ShowsColour(b));
  for (QPushButton* b : {Form1->_pedigree->BitBtn83, Form16->BitBtn5, Form21->BitBtn8})
    EXPECT_FALSE(ShowsColour(b)) << b->objectName().toStdString();
  const QString ann = "Ann  Root", leo = "Leo  Kid";
  Form16->BitBtn1->click();
  EXPECT_EQ(PS.navigation.BookmarkId1, 1);
  ExpectSlot(1, &ann);
  // Slot 2 from the descendant chart, after the main window moved: the main window's person counts.
  MoveTo(5);
  Form21->BitBtn2->click();
  EXPECT_EQ(PS.navigation.BookmarkId2, 5);
  ExpectSlot(1, &ann);
  ExpectSlot(2, &leo);
  ExpectSlot(3, nullptr);
  EXPECT_TRUE(ShowsColour(Form16->BitBtn5));
  EXPECT_FALSE(ShowsColour(Form21->BitBtn2));
  // Names edited later keep the hint as stored.
  Form21->BitBtn7->click();
  EXPECT_EQ(PS.navigation.BookmarkId1, 0);
  ExpectSlot(1, nullptr);
  ExpectSlot(2, &leo);
  Form1->_pedigree->BitBtn86->click();
  EXPECT_EQ(PS.navigation.BookmarkId2, 0);
  ExpectSlot(2, nullptr);
}

TEST_F(ChartWindows, ARecallRedrawsOnlyItsOwnWindow) {
  MoveTo(5);
  Form1->_pedigree->BitBtn79->click();  // slot 1: Leo
  MoveTo(1);
  ShowBoth();
  EXPECT_EQ(Form21->model.rootId, 1);
  EXPECT_EQ(Form16->places[2].Person_id, 2);

  Form21->BitBtn4->click();
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 5);
  EXPECT_EQ(Form21->model.rootId, 5);
  ASSERT_EQ(Form21->model.children.size(), 1);
  EXPECT_EQ(Form21->model.children[0].id, 8);
  EXPECT_EQ(Form21->model.children[0].otherParentLine, "Mother :  ");
  EXPECT_EQ(Form16->places[2].Person_id, 2);  // the five-level chart keeps Ann's ancestors
  EXPECT_EQ(Form16->places[3].Person_id, 3);

  MoveTo(1);
  Form16->BitBtn4->click();
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 5);
  EXPECT_EQ(Form16->places[2].Person_id, 7);  // Leo's parents
  EXPECT_EQ(Form16->places[3].Person_id, 1);
  EXPECT_EQ(Form16->places[4].Person_id, 0);
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(PS.navigation.BookmarkId1, 5);
}

TEST_F(ChartWindows, RecallOfAPersonNoLongerThereWarnsAndKeepsTheSlot) {
  ShowBoth();
  Form16->BitBtn3->click();
  ASSERT_TRUE(Form16->BitBtn6->isEnabled());
  PS.navigation.BookmarkId3 = 999;  // as if the person had been deleted since
  for (const char language : {'E', 'F'}) {
    PS.settings.LanguageCode = language;
    fake().messageAnswers.push_back(0);
    Form21->BitBtn6->click();
  }
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[0].text, "Person id  N°  999 not found anymore in the database");
  EXPECT_EQ(fake().messages[1].text, QString::fromUtf8("La personne N°  999 n'a pas été trouvée dans la base de données"));
  EXPECT_EQ(PS.navigation.BookmarkId3, 999);
  EXPECT_TRUE(Form21->BitBtn9->isEnabled());
  EXPECT_EQ(Form21->model.rootId, 1);  // rebuilt around the person who stays current
}

TEST_F(ChartWindows, EveryChangeOfDatabaseForgetsTheSlotsAndHidesTheCharts) {
  const QString gedcom = home->sub(QStringLiteral("ged%1").arg(serial)) + "bronte.ged";
  ASSERT_TRUE(QFile::copy(TestDataDir() + "gedcom/bronte.ged", gedcom));
  struct Path {
    const char* name;
    std::function<void()> run;
    bool openAfter;
  } paths[] = {
      {"open", [&] { OpenDescriptor(path); }, true},
      {"new", [] { Form1->ToolButton6Click(); }, false},
      {"import",
       [&] {
         fake().fileAnswers.push_back(gedcom);
         fake().messageAnswers.push_back(0);
         Form1->ToolButton1Click();
       },
       false},
      {"close", [] { Form1->ToolButton20Click(); }, false},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    if (!PS.database.DatabaseOpen) OpenDescriptor(path);
    ASSERT_TRUE(PS.database.DatabaseOpen);
    MoveTo(1);
    ShowBoth();
    Form1->_pedigree->BitBtn45Click();
    Form16->BitBtn1->click();
    MoveTo(2);
    Form21->BitBtn3->click();
    ASSERT_EQ(PS.navigation.BookmarkId1, 1);
    ASSERT_EQ(PS.navigation.BookmarkId3, 2);

    p.run();
    if (Form6->isVisible()) Form6->BitBtn2->click();  // the new database's name is not given
    EXPECT_EQ(PS.database.DatabaseOpen, p.openAfter);
    EXPECT_EQ(PS.navigation.BookmarkId1, 0);
    EXPECT_EQ(PS.navigation.BookmarkId3, 0);
    for (int slot = 1; slot <= 3; ++slot) ExpectSlot(slot, nullptr, p.openAfter);
    EXPECT_FALSE(Form16->isVisible());
    EXPECT_FALSE(Form21->isVisible());
    EXPECT_FALSE(Form15->isVisible());
    fake().messages.clear();
  }
}

TEST_F(ChartWindows, FiveLevelClicksMoveToAChildAndNothingElse) {
  Form1->_pedigree->BitBtn73Click();
  Form16->grab();
  EXPECT_EQ(Form16->ChildRowIds[0], 5);
  EXPECT_EQ(Form16->ChildRowIds[1], 6);
  EXPECT_EQ(Form16->ChildRowIds[2], 0);
  Form16->FormMouseUp(Qt::RightButton, 300, 405);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  Form16->FormMouseUp(Qt::LeftButton, 400, 360);  // the root's box
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  Form16->FormMouseUp(Qt::LeftButton, 300, 405);  // the first child's row
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 5);
  EXPECT_EQ(Form16->places[2].Surname, "Partner");
  EXPECT_EQ(Form16->places[3].Given, "Ann");
  // Leo's one child; the row of Ann's second child is forgotten.
  Form16->grab();
  EXPECT_EQ(Form16->ChildRowIds[0], 8);
  EXPECT_EQ(Form16->ChildRowIds[1], 0);
  Form16->FormMouseUp(Qt::LeftButton, 600, 260);  // Sosa 3: back to Ann
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(ChartWindows, DescendantClicksAndAMoveElsewhereShownAtTheNextPaint) {
  Form1->_pedigree->BitBtn76Click();
  EXPECT_EQ(Form21->windowTitle(), "Charts base");
  ASSERT_EQ(Form21->model.children.size(), 2);
  EXPECT_EQ(Form21->model.children[1].otherParentLine, "Father : Partner Max");
  Form21->FormMouseUp(Qt::LeftButton, 100, 10);  // the father's arrow
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(Form21->model.rootId, 2);
  ASSERT_EQ(Form21->model.children.size(), 1);
  EXPECT_EQ(Form21->model.children[0].given, "Ann");
  EXPECT_EQ(Form21->model.children[0].otherParentLine, "Mother : Mother Eve");
  // A move in the main window: the next paint shows it, built outside the paint.
  MoveTo(5);
  Form21->grab();
  QCoreApplication::processEvents();
  EXPECT_EQ(Form21->model.rootId, 5);
  ASSERT_EQ(Form21->model.children.size(), 1);
  EXPECT_EQ(Form21->model.children[0].id, 8);
  // Back to Ann: her grandchild Zoe in the row under Leo's box.
  MoveTo(1);
  Form21->grab();
  QCoreApplication::processEvents();
  Form21->FormMouseUp(Qt::LeftButton, 100, 190);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 8);
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(ChartWindows, PhotoTreeShowsPicturesHintsAndForgetsAFailedPicture) {
  QImage red(60, 30, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(folder + "eve.jpg", "JPEG"));
  Form1->_pedigree->BitBtn45Click();
  ASSERT_TRUE(Form15->isVisible());
  EXPECT_EQ(Form15->windowTitle(), "Ann  Root");
  EXPECT_EQ(Form15->slotLabels[1]->toolTip(), "Ann  Root\n1960");
  EXPECT_EQ(Form15->slotLabels[3]->toolTip(), "Eve  Mother\n");
  EXPECT_EQ(Form15->slotLabels[7]->toolTip(), "  \n");  // nobody: the default picture
  EXPECT_FALSE(Form15->slotLabels[7]->pixmap().isNull());
  const QImage eve = Form15->slotLabels[3]->pixmap().toImage();
  ASSERT_EQ(eve.size(), QSize(45, 45));
  EXPECT_GT(eve.pixelColor(22, 40).red(), 200);  // stretched over the whole frame
  EXPECT_LT(eve.pixelColor(22, 40).green(), 60);

  // The same file, no longer a picture: the slot is cleared, not left with Eve's old picture.
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(folder + "eve.jpg"), "not a picture"));
  Form15->hide();
  Form1->_pedigree->BitBtn45Click();
  EXPECT_TRUE(Form15->slotLabels[3]->pixmap().isNull());
  EXPECT_TRUE(Form15->slotLabels[3]->toolTip().isEmpty());
  EXPECT_EQ(Form15->BitBtn_P1->pos(), QPoint(Form15->width() - 30, Form15->height() - 30));
}

QString Tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The one page of a PDF file at 96 pixels per inch, so that a screen pixel is a page pixel.
QImage Raster(const QString& pdf) {
  const QString out = pdf + "-page";
  Tool("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, out});
  return QImage(out + ".png");
}

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}
bool Near(const QColor& got, const QColor& want) { return Distance(got, want) < 60; }
// How many pixels of the rectangle in `a` have no like pixel in `b` at most one pixel away (the
// page's raster may round a position by one pixel).
int Differing(const QImage& a, const QImage& b, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      int best = 1000;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (b.valid(x + dx, y + dy)) best = std::min(best, Distance(a.pixelColor(x, y), b.pixelColor(x + dx, y + dy)));
      n += best > 24;
    }
  return n;
}
// The mean colour distance over the rectangle: a print is a little blurred by its scaling.
int MeanDistance(const QImage& a, const QImage& b, const QRect& r) {
  qint64 sum = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) sum += Distance(a.pixelColor(x, y), b.pixelColor(x, y));
  return int(sum / std::max(1, r.width() * r.height()));
}
QImage Blank(const QSize& size) {
  QImage white(size, QImage::Format_RGB32);
  white.fill(Qt::white);
  return white;
}

TEST_F(ChartWindows, PrintsGoOnOnePageOnWhiteWithoutTheirPrintButton) {
  if (!HaveCommand("pdfinfo") || !HaveCommand("pdftoppm")) GTEST_SKIP() << "poppler-utils";
  print::ScopedPrintTarget<print::PdfFileTarget> pdf(home->sub(QStringLiteral("prints%1").arg(serial)));
  ShowBoth();
  Form1->_pedigree->BitBtn45Click();
  // Every print button shows the same printer, the checks window's too, whatever icon theme the
  // desktop has.
  const QImage printer = Form16->BitBtn_Print5niv->icon().pixmap(17, 17).toImage();
  ASSERT_EQ(printer.size(), QSize(17, 17));
  EXPECT_NE(printer.pixelColor(8, 8).alpha(), 0);
  for (QPushButton* b : {Form16->BitBtn_Print5niv, Form21->BitBtn_PrintDesc, Form15->BitBtn_P1}) {
    EXPECT_EQ(b->icon().pixmap(17, 17).toImage(), printer) << b->objectName().toStdString();
    EXPECT_TRUE(b->text().isEmpty());
  }
  ASSERT_NE(Form12, nullptr);
  EXPECT_EQ(Form12->BitBtn8->icon().pixmap(17, 17).toImage(), printer);
  Form16->BitBtn_Print5niv->click();
  Form21->BitBtn_PrintDesc->click();
  Form15->BitBtn_P1->click();  // keeps the orientation of the print before it
  ASSERT_EQ(pdf.target.Files().size(), 3);
  const char* sizes[] = {R"(Page size:\s+595\.\d* x 841\.\d*|Page size:\s+595 x 842)",
                         R"(Page size:\s+841\.\d* x 595\.\d*|Page size:\s+842 x 595)",
                         R"(Page size:\s+841\.\d* x 595\.\d*|Page size:\s+842 x 595)"};
  for (int i = 0; i < 3; ++i) {
    const QString info = Tool("pdfinfo", {pdf.target.Files()[i]});
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Pages:\s+1\b)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(sizes[i]))) << info.toStdString();
  }

  // The five-level chart at its screen size from the corner: white, Ann's pink cells, no buttons.
  const QImage five = Raster(pdf.target.Files()[0]);
  ASSERT_FALSE(five.isNull());
  EXPECT_TRUE(Near(five.pixelColor(5, 5), Qt::white));
  EXPECT_TRUE(Near(five.pixelColor(315 + 150, 340 + 40), QColor(255, 231, 231)));
  EXPECT_TRUE(Near(five.pixelColor(125 + 150, 250 + 40), QColor(223, 239, 253)));  // the father
  EXPECT_EQ(Differing(five, Blank(five.size()), QRect(744, 465, 27, 29)), 0);  // print button
  EXPECT_EQ(Differing(five, Blank(five.size()), QRect(726, 501, 63, 63)), 0);  // bookmark buttons

  // The descendant chart fitted to the landscape page: the bookmark buttons are there, its print
  // button is not.
  const QImage desc = Raster(pdf.target.Files()[1]);
  ASSERT_FALSE(desc.isNull());
  const double f = std::min(desc.width() / 990.0, desc.height() / 742.0);
  auto at = [f](int x, int y) { return QPoint(int(x * f), int(y * f)); };
  EXPECT_TRUE(Near(desc.pixelColor(at(5, 300)), Qt::white));
  EXPECT_TRUE(Near(desc.pixelColor(at(150, 60)), QColor(255, 231, 231)));  // Ann's cells
  const QImage white = Blank(desc.size());
  EXPECT_EQ(Differing(desc, white, QRect(at(936, 75), at(958, 99))), 0);  // no print button
  EXPECT_GT(Differing(desc, white, QRect(at(917, 5), at(934, 22))), 20);  // the "M+" of slot 1

  // The photo tree: the drawing of the tree, no print button.
  const QImage tree = Raster(pdf.target.Files()[2]);
  ASSERT_FALSE(tree.isNull());
  const QImage withButton = Form15->grab().toImage(), without = Form15->WindowImage();
  const QRect button = Form15->BitBtn_P1->geometry();
  EXPECT_GT(Differing(withButton, without, button), 20);
  EXPECT_LT(Differing(tree, without, button), 5);
  EXPECT_LT(MeanDistance(tree, without, Form15->slotLabels[1]->geometry()), 40);  // the root's picture

  // The screen keeps its black charts and its buttons.
  EXPECT_TRUE(Form16->DarkBackground);
  EXPECT_TRUE(Form16->BitBtn_Print5niv->isVisible());
  EXPECT_TRUE(Form16->BitBtn1->isVisible());
  EXPECT_TRUE(Form21->BitBtn_PrintDesc->isVisible());
  EXPECT_TRUE(Form15->BitBtn_P1->isVisible());
  EXPECT_EQ(Form16->grab().toImage().pixelColor(5, 5), QColor(Qt::black));
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(ChartWindows, WithoutAPrinterTheChartsSaySoAndPrintNothing) {
  print::ScopedPrintTarget<print::RecordingPrintTarget> rec;
  rec.target.hasPrinter = false;
  ShowBoth();
  Form1->_pedigree->BitBtn45Click();
  for (QPushButton* b : {Form16->BitBtn_Print5niv, Form21->BitBtn_PrintDesc, Form15->BitBtn_P1}) {
    fake().messageAnswers.push_back(0);
    b->click();
  }
  ASSERT_EQ(fake().messages.size(), 3);
  for (const MessageRequest& m : fake().messages) EXPECT_EQ(m.text, "No printer is installed.");
  EXPECT_TRUE(rec.target.jobs.isEmpty());
}

}  // namespace
}  // namespace kf::test
