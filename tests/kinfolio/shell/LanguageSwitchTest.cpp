// The language table on the real windows: every row reaches a component of the right kind, and a
// French, English, French sequence shows each row's text on screen.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/DatabaseNamePrompt.h"
#include "kinfolio/shell/AboutBox.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/shell/LanguageTexts.h"
#include "platform/dbaware/CommaText.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/RadioGroup.h"
#include "platform/dbaware/StringGrid.h"
#include "platform/dbaware/TabSheet.h"

namespace kf::test {
namespace {

// Holds the rows of the language table against the windows the program really builds. Target finds
// the component a row names, Shown reads the text from that widget, and Expected works out the
// text from the row, so a test compares the two. The tests share the windows and the global PS:
// they set the language code first and then call Form1->ApplyLanguage, which brings the texts on
// screen in line with it. Later tests measure the captions in both languages, including dialogs
// whose texts are given while the program runs.
QObject* Target(const LanguageTextRow& row) {
  QWidget* w = WindowByClassName(row.window);
  // A row without a component name stands for the window itself. The same return passes on null
  // when no window of that class exists, which the callers test for.
  if (!w || row.component.isEmpty()) return w;
  // The search covers the whole tree below the window, so a component inside a tab sheet is found
  // by its name alone. Names therefore have to be unique within a window, not just within a sheet.
  return w->findChild<QObject*>(row.component);
}

// What the component shows for the row, read from the widget itself.
QString Shown(const LanguageTextRow& row) {
  QObject* o = Target(row);
  auto* w = qobject_cast<QWidget*>(o);
  // A marker instead of a crash: it differs from the row's text, so the comparison fails and names
  // the row.
  if (!w) return QStringLiteral("<missing>");
  switch (row.property) {
    case TextProperty::Hint: return w->toolTip();
    case TextProperty::ColumnTitle:
      // The casts in these cases rely on the row's property matching the kind of component, which
      // EveryRowReachesAComponentOfItsKind checks.
      return qobject_cast<DBGrid*>(w)->model()->headerData(row.index, Qt::Horizontal).toString();
    case TextProperty::Item: return qobject_cast<RadioGroup*>(w)->itemButton(row.index)->text();
    case TextProperty::RowCommaText: {
      auto* g = qobject_cast<StringGrid*>(w);
      QStringList cells;
      for (int c = 0; c < g->columnCount(); ++c) cells << g->cell(c, 0);
      // Header cells become one string, in the same form Expected builds, so one comparison covers
      // the whole header row.
      return cells.join(QLatin1Char('|'));
    }
    case TextProperty::Caption:
      if (auto* sheet = qobject_cast<TabSheet*>(w)) {
        // A tab's title belongs to the QTabWidget, not to the page. The page's parent is the
        // stacked widget inside the tab widget, hence two steps up.
        auto* pages = qobject_cast<QTabWidget*>(sheet->parentWidget()->parentWidget());
        return pages->tabText(pages->indexOf(sheet));
      }
      if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
      if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
      // What is left is a row without a component, whose caption is the window's title.
      return w->windowTitle();
  }
  return {};
}

// The text the row should show: a header row shows its cells, blank beyond the items.
QString Expected(const LanguageTextRow& row, bool french) {
  const QString& text = french ? row.french : row.english;
  if (row.property != TextProperty::RowCommaText) return text;
  auto* g = qobject_cast<StringGrid*>(Target(row));
  const QStringList items = SplitCommaText(text);
  QStringList cells;
  // value(c) gives an empty string past the end of the list, where at(c) would be out of range.
  // Three items on a grid of five columns give "a|b|c||"; items beyond the last column are
  // dropped.
  for (int c = 0; c < g->columnCount(); ++c) cells << items.value(c);
  return cells.join(QLatin1Char('|'));
}

using LanguageTableTest = WindowsTest;

TEST_F(LanguageTableTest, RowsPerWindowAndPropertyAreComplete) {
  QMap<QString, int> perWindow;
  QMap<int, int> perProperty;
  for (const LanguageTextRow& row : LanguageTextTable()) {
    ++perWindow[row.window];
    ++perProperty[int(row.property)];
  }
  // The counts of the 14 windows add up to 575, as do the five property counts below (260 + 148 +
  // 142 + 21 + 4). A row added to or taken from the table changes one number in each group and the
  // total. Comparing whole maps also catches a window class that is not listed.
  const QMap<QString, int> windows{{"TForm1", 425}, {"TForm2", 6},   {"TForm3", 26}, {"TForm4", 37},
                                   {"TForm5", 7},   {"TForm6", 5},   {"TForm7", 4},  {"TForm8", 9},
                                   {"TForm9", 12},  {"TForm11", 12}, {"TForm12", 23}, {"TForm15", 1},
                                   {"TForm16", 4},  {"TForm21", 4}};
  EXPECT_EQ(perWindow, windows);
  EXPECT_EQ(perProperty[int(TextProperty::Caption)], 260);
  EXPECT_EQ(perProperty[int(TextProperty::ColumnTitle)], 148);
  EXPECT_EQ(perProperty[int(TextProperty::Hint)], 142);
  EXPECT_EQ(perProperty[int(TextProperty::Item)], 21);
  EXPECT_EQ(perProperty[int(TextProperty::RowCommaText)], 4);
  EXPECT_EQ(LanguageTextTable().size(), 575);
}

TEST_F(LanguageTableTest, EveryRowReachesAComponentOfItsKind) {
  QSet<QString> seen;
  for (const LanguageTextRow& row : LanguageTextTable()) {
    const QString where = row.window + QLatin1Char('.') + row.component;
    // One component may have several rows, such as a caption and a hint, or a title for each of
    // its columns, so the key needs the property and the index as well as the name.
    const QString key = where + QString::number(int(row.property)) + QLatin1Char('#') + QString::number(row.index);
    // Two rows for one target could not both be on screen, so the test of the shown texts would
    // fail for one of them if they differ.
    EXPECT_FALSE(seen.contains(key)) << "row given twice: " << key.toStdString();
    seen.insert(key);
    QObject* o = Target(row);
    // Stops the test here, since the checks below use the object.
    ASSERT_NE(o, nullptr) << where.toStdString();
    switch (row.property) {
      case TextProperty::ColumnTitle: {
        auto* g = qobject_cast<DBGrid*>(o);
        ASSERT_NE(g, nullptr) << where.toStdString();
        // The index counts from 0, so a row with index 3 needs a grid of at least four columns.
        EXPECT_LT(row.index, g->columnCount()) << where.toStdString();
        break;
      }
      case TextProperty::Item: {
        auto* g = qobject_cast<RadioGroup*>(o);
        ASSERT_NE(g, nullptr) << where.toStdString();
        EXPECT_LT(row.index, g->itemCount()) << where.toStdString();
        break;
      }
      case TextProperty::RowCommaText: EXPECT_NE(qobject_cast<StringGrid*>(o), nullptr) << where.toStdString(); break;
      case TextProperty::Caption:
        // The kinds Shown can read a caption from. A plain widget is accepted just when the row
        // names no component, that is, for a window title; otherwise Shown would fall through to
        // the window title of a child widget.
        EXPECT_TRUE(qobject_cast<TabSheet*>(o) || qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o) ||
                    (row.component.isEmpty() && qobject_cast<QWidget*>(o)->isWindow()))
            << where.toStdString();
        break;
      case TextProperty::Hint: EXPECT_NE(qobject_cast<QWidget*>(o), nullptr) << where.toStdString(); break;
    }
  }
}

TEST_F(LanguageTableTest, FrenchEnglishFrenchShowsEveryRow) {
  // The second French pass is not a repeat: it starts from English texts and so finds a text that
  // the switch changes in one direction but does not bring back.
  for (const char code : {'F', 'E', 'F'}) {
    PS.settings.LanguageCode = code;
    // Has to follow the new language code, which it takes as its input.
    Form1->ApplyLanguage();
    const bool french = code == 'F';
    int wrong = 0;
    for (const LanguageTextRow& row : LanguageTextTable()) {
      const QString shown = Shown(row), expected = Expected(row, french);
      if (shown != expected) {
        // Failures are added without leaving the loop, so one run lists all the wrong rows of a
        // language.
        ++wrong;
        ADD_FAILURE() << code << " " << row.window.toStdString() << "." << row.component.toStdString() << "["
                      << row.index << "]: shows \"" << shown.toStdString() << "\", expected \""
                      << expected.toStdString() << "\"";
      }
    }
    EXPECT_EQ(wrong, 0);
    // The pickers follow the language too.
    EXPECT_EQ(Form1->_events->ComboBox1->count(), 25);
    // The counts must stay the same through all three passes. A switch that appended the new
    // labels to the old ones would show 50 items here on a later pass.
    EXPECT_EQ(Form1->_seek_events->ComboBox4->count(), 25);
    EXPECT_EQ(Form1->_events->ComboBox3->count(), 15);
    EXPECT_EQ(Form1->_seek_events->ComboBox5->count(), 15);
    EXPECT_EQ(Form1->_events->ComboBox1->itemText(0), french ? QStringLiteral("Acquisition") : QStringLiteral("Adoption"));
    // Index 24 is the last of the 25 civil items, so the first and the last item are both covered,
    // on two different tabs.
    EXPECT_EQ(Form1->_seek_events->ComboBox4->itemText(24), french ? QStringLiteral("Titre") : QStringLiteral("Will"));
    // So do the captions of the two search tabs' buttons, which have no row in the table.
    EXPECT_EQ(Form1->_seek->BitBtn5->text(), french ? QStringLiteral("Chercher") : QStringLiteral("Find"));
    EXPECT_EQ(Form1->_seek->BitBtn1->text(), french ? QStringLiteral("Liste") : QStringLiteral("List"));
    EXPECT_EQ(Form1->_seek_events->BitBtn43->text(), french ? QStringLiteral("Effacer") : QStringLiteral("Clear"));
    EXPECT_EQ(Form1->_seek_events->BitBtn42->text(), french ? QStringLiteral("Liste") : QStringLiteral("List"));
  }
}

TEST_F(LanguageTableTest, SpecialTextsKeepTheirBlanksAndLines) {
  PS.settings.LanguageCode = 'E';
  Form1->ApplyLanguage();
  // The blank after "Prefix" belongs to this grid's text; the search grid below has the same title
  // without it. Trimming the texts or merging the two rows would break one of these lines.
  EXPECT_EQ(Form1->_pedigree->DBGrid4->columnTitle(3), QStringLiteral("Prefix "));
  EXPECT_EQ(Form1->_seek->DBGrid1->columnTitle(3), QStringLiteral("Prefix"));
  // Nine blanks, not an empty text. This label also serves as the status line in the next test.
  EXPECT_EQ(Form1->_pedigree->Label15->text(), QString(9, QLatin1Char(' ')));
  // One line break, so the hint has two lines.
  EXPECT_EQ(Form1->_pedigree->BitBtn39->toolTip().count(QLatin1Char('\n')), 1);
  // The grid is reached through its window's class name, as Target does for table rows. Its cells
  // are addressed by column first, then row, so (2, 0) is the third header cell.
  auto* couples = qobject_cast<StringGrid*>(WindowByClassName(QStringLiteral("TForm7"))->findChild<QObject*>("SG1"));
  EXPECT_EQ(couples->cell(0, 0), QStringLiteral("Num family"));
  EXPECT_EQ(couples->cell(2, 0), QStringLiteral("Wife"));
}

// While a database is open, the status line and the record counts keep what their handlers wrote.
TEST_F(LanguageTableTest, OpenDatabaseKeepsStatusAndCounts) {
  PS.settings.LanguageCode = 'F';
  Form1->ApplyLanguage();
  // The flag alone stands for an open database here; no file is opened.
  PS.database.DatabaseOpen = true;
  Form1->_seek->Label72->setText(QStringLiteral("12"));
  Form1->_pedigree->Label15->setText(QStringLiteral("Export..."));
  PS.settings.LanguageCode = 'E';
  Form1->ApplyLanguage();
  EXPECT_EQ(Form1->_seek->Label72->text(), QStringLiteral("12"));
  EXPECT_EQ(Form1->_pedigree->Label15->text(), QStringLiteral("Export..."));
  // This label did change to English, which proves that ApplyLanguage ran and left the other two
  // alone on purpose.
  EXPECT_EQ(Form1->_seek->Label73->text(), QStringLiteral("JOKERS :    %   = any number of characters (at least 1)"));
  // With the flag down, the same call replaces the count "12" by the row's own text.
  PS.database.DatabaseOpen = false;
  Form1->ApplyLanguage();
  EXPECT_EQ(Form1->_seek->Label72->text(), QStringLiteral("No database opened"));
}

// The width a caption needs in its own font: a push button's text plus its margins, otherwise the
// widget's own natural size.
int NeededWidth(QWidget* w) {
  auto* button = qobject_cast<QPushButton*>(w);
  // A button whose text is 60 pixels wide needs 68.
  return button ? button->fontMetrics().horizontalAdvance(button->text()) + 8 : w->sizeHint().width();
}

// In both languages, no caption is cut by its own size or by its page's edge, nor runs under a button
// beside it (a button in the very same place is an alternate of it, shown instead of it).
TEST_F(LanguageTableTest, CaptionsFitWhereTheyStand) {
  const int pageWidth = Form1->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->width() - 4;
  for (const char code : {'F', 'E'}) {
    PS.settings.LanguageCode = code;
    Form1->ApplyLanguage();
    for (const LanguageTextRow& row : LanguageTextTable()) {
      auto* w = qobject_cast<QWidget*>(Target(row));
      // Hints, window titles and tab titles have no fixed place on a page, so there is nothing to
      // measure them against.
      if (row.property != TextProperty::Caption || !w || w->isWindow() || qobject_cast<TabSheet*>(w)) continue;
      // A wrapping label grows in height, so its natural width says nothing about whether the text
      // fits.
      if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) continue;
      const std::string where = std::string(1, code) + " " + (row.window + u'.' + row.component).toStdString() +
                                " \"" + Shown(row).toStdString() + "\"";
      QWidget* parent = w->parentWidget();
      const int need = NeededWidth(w);
      // Pages and the main window's client area take their size once shown.
      const int right = qobject_cast<TabSheet*>(parent) ? pageWidth : parent == w->window() ? parent->width() : w->window()->width();
      EXPECT_GE(w->width(), need) << where;
      EXPECT_LE(w->x() + need, right) << where;
      // As wide as the text needs, not as the widget is. A label 200 wide with a text of 90 counts
      // as 90, so its empty rest may lie under a button.
      const QRect shown(w->pos(), QSize(need, w->height()));
      // Direct children of the same parent share its coordinates, which makes their geometries
      // comparable with this one.
      for (auto* button : parent->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (button != w && button->geometry() != w->geometry()) {
          EXPECT_FALSE(button->geometry().intersects(shown)) << where << " runs under " << button->objectName().toStdString();
        }
      }
    }
  }
}

// What of the shown texts of a window does not fit: a caption wider than its widget, a widget out of
// the window, two texts over one another. Pictures (labels without text) are left aside.
QStringList TextsThatDoNotFit(QWidget* window) {
  QStringList out;
  QVector<QWidget*> shown;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Asks whether the widget would show once the window does, so the check also works on a window
    // that is not on screen, and hidden alternates are left aside.
    if (!w->isVisibleTo(window)) continue;
    auto* label = qobject_cast<QLabel*>(w);
    auto* button = qobject_cast<QPushButton*>(w);
    if ((!label && !button) || (label && label->text().isEmpty())) continue;
    // The style may change a widget's font when it polishes it, usually at the first show.
    // Measuring earlier could use another font than the one on screen.
    w->ensurePolished();
    const QString text = label ? label->text() : button->text();
    const QString name = w->objectName() + " \"" + text + "\"";
    const QFontMetrics fm(w->font());
    if (label && label->wordWrap()) {
      // A wrapped text is judged by its height at the present width.
      if (label->heightForWidth(w->width()) > w->height()) out << name + " needs more lines";
    } else {
      int widest = 0;
      // The font metrics do not break at line ends, so the lines are measured singly. Lines of 40
      // and 70 pixels need 70, not 110.
      for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
      // Buttons get the same margin of 8 as in NeededWidth. The width reported is that of the text
      // alone: a text of 95 on a button of 100 is listed, as it needs 103 with the margin.
      if (widest + (button ? 8 : 0) > w->width()) out << name + QStringLiteral(" needs %1, has %2").arg(widest).arg(w->width());
    }
    // A geometry is relative to the parent, so this and the overlap check below are meant for
    // widgets placed directly on the window.
    if (!window->rect().contains(w->geometry())) out << name + " stands out of the window";
    // Looks at the widgets already passed, so a pair is compared once and no widget with itself.
    for (QWidget* other : shown)
      if (other->geometry().intersects(w->geometry())) out << name + " runs over " + other->objectName();
    shown << w;
  }
  return out;
}

// The confirmation window, the name prompt and the about box with every text the program gives them
// while it runs, in both languages.
TEST_F(LanguageTableTest, RunTimeCaptionsFitWhereTheyStand) {
  struct Confirmation {
    ConfirmOperation op;
    const char* headline[2];  // French, English
    const char* question[2];
    const char* confirm[2];
    const char* state[2];
  };
  const Confirmation confirmations[] = {
      {ConfirmOperation::WebSite, {"Le repertoire :", "The directory :"},
       {"Voulez vous supprimer les fichiers html de ce repertoire ?",
        "Do you want to delete the html files existing in this directory?"},
       {"Supprimer fichiers", "Delete html files"}, {"existe déja.", "already exists."}},
      {ConfirmOperation::Restore, {"ATTENTION !!! La base de données :", "WARNING !!! The database :"},
       {"Voulez vous l'écraser ?", "Do you want to overwrite it ?"}, {"Ecraser cette base", "Overwrite database"},
       {"existe déja.", "already exist."}},
      {ConfirmOperation::Restore, {"ATTENTION !!! Le fichier :", "WARNING !!! The file :"},
       {"Voulez vous l'écraser ?", "Do you want to overwrite it ?"}, {"Ecraser ce fichier", "Overwrite this file"},
       {"existe déja.", "already exist."}},
      {ConfirmOperation::PdfOverwrite, {"Le fichier PDF :", "The PDF file :"},
       {"Voulez vous écraser ce fichier préexistant.", "Do you want to overwrite the pre-existing file."},
       {"Ecraser ce fichier", "Overwrite this file"}, {"existe déja.", "already exists."}},
      {ConfirmOperation::GedcomOverwrite, {"Le fichier Gedcom :", "The Gedcom file :"},
       {"Voulez vous écraser ce fichier préexistant.", "Do you want to overwrite the pre-existing file."},
       {"Ecraser ce fichier", "Overwrite this file"}, {"existe déja.", "already exists."}},
  };
  // 34 and 108 characters: one path that must be shown whole and one that is tried for its fit
  // alone.
  const QString paths[] = {QStringLiteral("/home/ann/Généalogie/My_Family.kfo"),
                           QStringLiteral("/home/ann/a/very/deep/folder/of/family/trees/and/their/backups/of/"
                                          "many/years/North_West_tree_backup_2026.zip")};
  for (const int french : {1, 0}) {
    PS.settings.LanguageCode = french ? 'F' : 'E';
    for (const Confirmation& c : confirmations)
      for (const QString& path : paths) {
        // Starts out non-empty, so the check fails if the dialog is not opened and the answer
        // below does not run.
        QStringList bad{QStringLiteral("not shown")};
        QString shownPath;
        // Has to be queued before the window is asked for. It runs during the ConfirmWithForm18
        // call, while the dialog carries its texts, so the captured locals are still alive.
        fake().modalAnswers.push_back([&](QDialog& d) {
          bad = TextsThatDoNotFit(&d);
          shownPath = d.findChild<QLabel*>("Label_02")->text();
          return 0;
        });
        // The text pairs hold French at 0 and English at 1, so french = 1 picks index 0 and french
        // = 0 picks index 1.
        ConfirmTexts texts{QString::fromUtf8(c.headline[1 - french]), path, QString::fromUtf8(c.state[1 - french]),
                           QString::fromUtf8(c.question[1 - french]), QString::fromUtf8(c.confirm[1 - french])};
        ConfirmWithForm18(c.op, texts);
        EXPECT_TRUE(bad.isEmpty()) << bad.join(" | ").toStdString();
        // A name that fits the screen is shown whole.
        if (path.size() < 60) {
          EXPECT_EQ(shownPath, path);
        }
      }
    // The name prompt of the imports, with its own texts.
    fake().modalAnswers.push_back([](QDialog& d) {
      // Measured and judged inside the answer, because the dialog's texts are in place at this
      // point.
      const QStringList bad = TextsThatDoNotFit(&d);
      EXPECT_TRUE(bad.isEmpty()) << bad.join(" | ").toStdString();
      return 0;
    });
    AskDatabaseName(QStringLiteral("1850_census"));
    // The about box.
    Form20->show();
    const QStringList bad = TextsThatDoNotFit(Form20);
    EXPECT_TRUE(bad.isEmpty()) << bad.join(" | ").toStdString();
    Form20->hide();
  }
  // Two languages, each with five confirmations for two paths and one name prompt: 2 x (5 x 2 + 1)
  // = 22. The about box is shown without a modal call and does not count. This also proves that
  // the name prompts, whose checks sit inside the answer, really came up.
  EXPECT_TRUE(fake().modals.size() >= 22);
}

}  // namespace
}  // namespace kf::test
