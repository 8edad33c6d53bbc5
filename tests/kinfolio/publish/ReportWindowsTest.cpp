// The two list report windows: the events report's detail rows (the event's label by exact tag, the
// spouse only when there is one), the heads and the event labels in the program's language, the title
// from the main window's caption, and the preview over a real search result, shown offscreen and
// printed from there to a PDF file read back with poppler's tools.
#include <QCoreApplication>
#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/publish/PersonListReport.h"
#include "kinfolio/publish/EventListReport.h"
#include "kinfolio/publish/ListReportParts.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/report/ReportPreview.h"
#include "support/PrintTargets.h"
#include "support/ReportRows.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::MakeRow;
using db::test::Values;
using T = LogicalTable;

// The texts of an element over every page, in order.
QStringList AllTexts(const report::ReportPages& pages, const QString& element) {
  QStringList out;
  for (const report::ReportPage& p : pages.pages) out << p.TextsOf(element);
  return out;
}

// The spouse column of every detail row: its text, or "-" where the element is off.
QStringList SpouseColumn(const report::ReportPages& pages) {
  QStringList out;
  for (const report::ReportPage& p : pages.pages)
    for (const report::PlacedBand& b : p.bands) {
      if (b.name != QLatin1String("QRBand3")) continue;
      QString spouse = QStringLiteral("-");
      for (const report::PlacedText& t : p.texts)
        if (t.element == QLatin1String("QRDBText6") && qAbs(t.box.top() - b.box.top() - 1.1) < 1e-6) spouse = t.text;
      out << spouse;
    }
  return out;
}

class ReportWindowsTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    language_ = PS.settings.LanguageCode;
  }
  void TearDown() override {
    PS.settings.LanguageCode = language_;
    WindowsTest::TearDown();
  }
  decltype(PS.settings.LanguageCode) language_{};
};

TEST_F(ReportWindowsTest, EventRowsShowTheTagsLabelAndTheSpouseOnlyWhenThereIsOne) {
  struct Case {
    const char* event;
    const char* spouse;
    const char* french;
    const char* english;
    const char* spousePrinted;  // "-": the spouse column stays empty
  };
  const Case cases[] = {
      {"MARR", "17", "Mariage", "Marriage", "17"},
      {"CHR", "0", "Baptème", "Baptism", "-"},
      {"BAPM", "", "Baptème", "Baptism", "-"},       // CHR and BAPM share one label; an empty spouse reads 0
      {"marr", "17", "marr", "marr", "17"},          // exact comparison: a tag in lower case stays as stored
      {"XYZ", "0", "XYZ", "XYZ", "-"},               // not in the table
      {"", "17", "", "", "17"},                      // no event: nothing in the column
      {"DIV", "3", "Divorce", "Divorce", "3"},       // three letters
      {"MARB", "0", "Mariage Bancs", "Marriage bann", "-"},
      {"DEAT", "17", "Décés", "Death", "17"},        // after a row without spouse, the spouse shows again
      {"MARR ", "0", "MARR ", "MARR ", "-"},         // a trailing blank is no tag
  };
  QVector<QStringList> rows;
  for (const Case& c : cases)
    rows << QStringList{"5", QString::fromUtf8(c.event), "1850", "Lyon", "S1", QString::fromUtf8(c.spouse), "text"};
  RowsOf data({"Person_id", "Event", "Date_ev", "Place", "Source", "Spouse", "Libelle"}, rows);
  for (char language : {'F', 'E', '?'}) {
    SCOPED_TRACE(language);
    PS.settings.LanguageCode = language;
    const report::ReportPages pages = Form_Print_2->LayOutReport(data);
    ASSERT_EQ(pages.PageCount(), 1);
    QStringList labels, spouses;
    for (const Case& c : cases) {
      labels << QString::fromUtf8(language == 'F' ? c.french : c.english);
      spouses << QString::fromUtf8(c.spousePrinted);
    }
    EXPECT_EQ(AllTexts(pages, "QRLabel9"), labels);
    EXPECT_EQ(SpouseColumn(pages), spouses);
    // The other columns print the row as stored.
    EXPECT_EQ(AllTexts(pages, "QRDBText4"), QStringList(qsizetype(std::size(cases)), QStringLiteral("Lyon")));
  }
}

TEST_F(ReportWindowsTest, HeadsFollowTheLanguageOnEveryPage) {
  struct Case {
    char language;
    QStringList persons, events;
  };
  const Case cases[] = {
      {'F',
       {"Prénom", "Patronyme", "Sexe", "Naissance", "Décés", "Résidence", "Description", "N° Sécurité Soc", "Afn"},
       {"Personne", "Evénement", "Date", "Lieu", "Source", "Epoux", "Libellé"}},
      {'E',
       {"Given", "Surname", "Sex", "Birth", "Death", "Residence", "Description", "Ssn", "Afn"},
       {"Person", "Event", "Date", "Place", "Source", "Spouse", "Text"}},
      {'?',
       {"Given", "Surname", "Sex", "Birth", "Death", "Residence", "Description", "Ssn", "Afn"},
       {"Person", "Event", "Date", "Place", "Source", "Spouse", "Text"}},
      // Back to French after English: the next layout takes the new language.
      {'F',
       {"Prénom", "Patronyme", "Sexe", "Naissance", "Décés", "Résidence", "Description", "N° Sécurité Soc", "Afn"},
       {"Personne", "Evénement", "Date", "Lieu", "Source", "Epoux", "Libellé"}},
  };
  QVector<QStringList> people, events;
  for (int i = 0; i < 30; ++i) people << QStringList{"Jean", "Martin", "M"};
  for (int i = 0; i < 50; ++i) events << QStringList{"1", "BIRT", "0"};
  RowsOf personRows({"Given", "Surname", "Sex"}, people);
  RowsOf eventRows({"Person_id", "Event", "Spouse"}, events);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    PS.settings.LanguageCode = c.language;
    const report::ReportPages p1 = Form_Print_1->LayOutReport(personRows);
    const report::ReportPages p2 = Form_Print_2->LayOutReport(eventRows);
    ASSERT_EQ(p1.PageCount(), 2);
    ASSERT_EQ(p2.PageCount(), 2);
    for (int page = 0; page < 2; ++page) {
      QStringList heads1, heads2;
      for (int k = 2; k <= 10; ++k) heads1 << p1.pages[size_t(page)].TextsOf(QStringLiteral("QRLabel%1").arg(k));
      for (int k = 2; k <= 8; ++k) heads2 << p2.pages[size_t(page)].TextsOf(QStringLiteral("QRLabel%1").arg(k));
      EXPECT_EQ(heads1, c.persons) << page;
      EXPECT_EQ(heads2, c.events) << page;
    }
    EXPECT_EQ(AllTexts(p2, "QRLabel9").first(), c.language == 'F' ? "Naissance" : "Birth");
  }
}

TEST_F(ReportWindowsTest, TheTitleIsTheMainWindowsCaptionOnTheFirstPageOnly) {
  const QString before = Form1->windowTitle();
  Form1->setWindowTitle("Famille Dupont");
  QVector<QStringList> events(60, QStringList{"1", "BIRT"});
  RowsOf rows({"Person_id", "Event"}, events);
  const report::ReportPages pages = Form_Print_2->LayOutReport(rows);
  Form1->setWindowTitle("Other caption");
  const report::ReportPages later = Form_Print_2->LayOutReport(rows);
  Form1->setWindowTitle(before);
  ASSERT_EQ(pages.PageCount(), 2);
  EXPECT_EQ(pages.pages[0].TextsOf("QRLabel1"), QStringList{"Famille Dupont"});
  EXPECT_EQ(pages.pages[1].TextsOf("QRLabel1"), QStringList{});
  EXPECT_EQ(pages.pages[1].TextsOf("QRSysData1"), QStringList{});
  EXPECT_EQ(AllTexts(pages, "QRSysData2"), (QStringList{"1", "2"}));
  EXPECT_EQ(later.pages[0].TextsOf("QRLabel1"), QStringList{"Other caption"});
  // The date and the page number size themselves to their text, inside the paper's printable width.
  for (const report::PlacedText& t : pages.pages[0].texts) {
    if (!t.element.startsWith("QRSysData")) continue;
    EXPECT_GT(t.box.width(), 1.0) << t.element.toStdString();
    EXPECT_LE(t.box.right(), 200.0) << t.element.toStdString();
    EXPECT_LT(t.box.height(), 6.0) << t.element.toStdString();
  }
}

// ---- the previews over a database ----

// What the preview showed when it was open, and the PDF printed from it.
struct PreviewSeen {
  int pages = -1;
  bool fullPage = false;
  bool printed = false;
};

// An answer for the modal preview: shows it as the user would see it, reads its page count, presses
// its print button (on a computer without a printer, the save dialog then names the PDF file) and
// closes it.
std::function<int(QDialog&)> ShowAndPrintTo(FakeDialogs& fake, const QString& pdf, PreviewSeen* seen) {
  return [&fake, pdf, seen](QDialog& d) {
    auto* preview = dynamic_cast<report::ReportPreview*>(&d);
    if (!preview) return int(QDialog::Rejected);
    d.show();
    QCoreApplication::processEvents();
    seen->pages = preview->Preview()->pageCount();
    seen->fullPage = preview->PreviewPrinter().fullPage();
    fake.fileAnswers.push_back(pdf);
    preview->PrintAction()->trigger();
    seen->printed = preview->result() == QDialog::Accepted;  // a print that ends well closes the preview
    d.hide();
    return preview->result();
  };
}

class ReportPreviewTest : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    const QString name = QStringLiteral("Reports%1").arg(serial);
    const QString path = CreateDatabase(name);
    QVector<db::Row> persons;
    for (int id = 1; id <= 30; ++id)
      persons << MakeRow(TableLayout(T::Persons),
                         {{"Person_id", id}, {"Surname", QStringLiteral("Surname%1").arg(id)}, {"Given", "Jean"},
                          {"Sex", id % 2 ? "M" : "F"}, {"Birth_place", "Paris"}, {"Death_place", "Lyon"}});
    AddRows(name, T::Persons, persons);
    QVector<db::Row> events;
    // Spouse null (not set), 0 and 17; tags in and out of the table.
    const char* const tags[] = {"MARR", "CHR", "marr", "XYZ", ""};
    for (int i = 0; i < 50; ++i) {
      db::Row row = MakeRow(TableLayout(T::Events), {{"Person_id", 1 + i % 30}, {"Event", tags[i % 5]},
                                                     {"Date_ev", QStringLiteral("18%1").arg(i, 2, 10, QChar('0'))},
                                                     {"Place", "Nantes"}});
      const int spouse = TableLayout(T::Events).indexOf(QStringLiteral("Spouse"));
      if (i % 3 == 1) row[spouse] = QVariant(qint64(17));
      if (i % 3 == 2) row[spouse] = QVariant(qint64(0));
      events << row;
    }
    AddRows(name, T::Events, events);
    OpenDescriptor(path);
    ASSERT_TRUE(PS.database.DatabaseOpen);
    language_ = PS.settings.LanguageCode;
  }
  void TearDown() override {
    PS.settings.LanguageCode = language_;
    DatabaseWindowsTest::TearDown();
  }
  decltype(PS.settings.LanguageCode) language_{};
  print::ScopedPrintTarget<WithoutPrinters> noPrinter_;
};

TEST_F(ReportPreviewTest, TheEventsPreviewShowsTheLaidOutPagesAndPrintsThemToAPdf) {
  if (!HaveCommand("pdftotext") || !HaveCommand("pdfinfo")) GTEST_SKIP() << "poppler-utils";
  SeekEventsTab* tab = Form1->_seek_events;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->BitBtn41Click();
  ASSERT_EQ(DM->EventSearch().RecordCount(), 50);
  ASSERT_TRUE(tab->BitBtn42->isEnabled());
  const int laidOut = Form_Print_2->LayOutReport().PageCount();
  ASSERT_EQ(laidOut, 2);
  const QString pdf = folder + "events.pdf";
  PreviewSeen seen;
  fake().modalAnswers.push_back(ShowAndPrintTo(fake(), pdf, &seen));
  tab->BitBtn42->click();
  EXPECT_EQ(fake().modals, QStringList{"QuickRep2"});
  EXPECT_EQ(seen.pages, laidOut);
  EXPECT_TRUE(seen.fullPage);
  ASSERT_TRUE(seen.printed);
  EXPECT_EQ(PdfPages(pdf), laidOut);
  // The print date might hold a 17 of its own.
  const QString text = ToolOutput("pdftotext", {"-layout", pdf, "-"}).remove(PrintDateText());
  const QStringList pages = text.split(QChar('\f'));
  ASSERT_GE(pages.size(), 2);
  for (const char* head : {"Person", "Event", "Date", "Place", "Source", "Spouse", "Text"}) {
    EXPECT_TRUE(pages[0].contains(QLatin1String(head))) << head;
    EXPECT_TRUE(pages[1].contains(QLatin1String(head))) << head;
  }
  EXPECT_TRUE(text.contains("Marriage"));
  EXPECT_TRUE(text.contains("Baptism"));
  EXPECT_TRUE(text.contains("marr"));
  EXPECT_TRUE(text.contains("XYZ"));
  EXPECT_FALSE(text.contains("MARR"));
  EXPECT_FALSE(text.contains("CHR"));
  // Spouse 17 on a third of the rows, never "0" in the spouse column: 17 printed 17 times (ids run to 30,
  // so person 17 adds its own rows to the count).
  const int persons17 = int(text.count(QRegularExpression(R"(\b17\b)")));
  EXPECT_EQ(persons17, 17 + 2);  // the spouse column, and person 17's two rows
  EXPECT_EQ(text.count("Nantes"), 50);
  // The title (the caption) on page 1 only; page numbers on each.
  const QString title = Form1->windowTitle();
  EXPECT_TRUE(pages[0].contains(title)) << title.toStdString();
  EXPECT_FALSE(pages[1].contains(title));
  EXPECT_TRUE(QRegularExpression(R"(^\s*2\s*$)", QRegularExpression::MultilineOption).match(pages[1]).hasMatch());
}

TEST_F(ReportPreviewTest, ThePersonsPreviewInFrenchShowsTheSearchResult) {
  if (!HaveCommand("pdftotext") || !HaveCommand("pdfinfo")) GTEST_SKIP() << "poppler-utils";
  PS.settings.LanguageCode = 'F';
  SeekTab* tab = Form1->_seek;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->BitBtn5Click();
  ASSERT_EQ(DM->PersonSearch().RecordCount(), 30);
  ASSERT_TRUE(tab->BitBtn1->isEnabled());
  const int laidOut = Form_Print_1->LayOutReport().PageCount();
  ASSERT_EQ(laidOut, 2);
  const QString pdf = folder + "persons.pdf";
  PreviewSeen seen;
  fake().modalAnswers.push_back(ShowAndPrintTo(fake(), pdf, &seen));
  tab->BitBtn1->click();
  EXPECT_EQ(fake().modals, QStringList{"QuickRep1"});
  EXPECT_EQ(seen.pages, laidOut);
  ASSERT_EQ(PdfPages(pdf), laidOut);
  const QString text = ToolOutput("pdftotext", {"-layout", pdf, "-"});
  for (const char* head : {"Prénom", "Patronyme", "Sexe", "Naissance", "Décés", "Résidence"})
    EXPECT_EQ(text.count(QString::fromUtf8(head)), 2) << head;
  // Every person once.
  for (int id = 1; id <= 30; ++id)
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bSurname%1\\b").arg(id))), 1) << id;
  EXPECT_EQ(text.count("Paris"), 30);
}

}  // namespace
}  // namespace kf::test
