// Kinquick's form after the grid's current row changes: every way of reaching another row (a click on
// a cell or on a row title, the keys, the navigator) shows that row in every field, the surname box,
// the pickers and the sex box's colour, and nothing of one row is written into another. A row that
// cannot be written keeps the grid and the form on it.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <climits>
#include <functional>

#include "QuickEntryFixture.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinquick/KinquickWindow.h"
#include "kinquick/PersonItems.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace kf::kinquick::test {
namespace {

// The base of the report: 1 Lefèvre Hélène F, 2 Müller Jürgen M, 3 Müller François M, each with
// fields of its own.
QVector<db::Row> ReportRows() {
  db::Row lefevre = BaseRow(1, QString::fromUtf8("Lefèvre"), QString::fromUtf8("Hélène"), "F", 0, 0, 2);
  db::Row jurgen = BaseRow(2, QString::fromUtf8("Müller"), QString::fromUtf8("Jürgen"), "M", 0, 0, 1);
  db::Row francois = BaseRow(3, QString::fromUtf8("Müller"), QString::fromUtf8("François"), "M", 0, 1);
  lefevre[Note] = QStringLiteral("note one");
  lefevre[Date_naiss] = QStringLiteral("1850");
  lefevre[Lieu_naiss] = QString::fromUtf8("Besançon");
  lefevre[Lieu_deces] = QStringLiteral("Dole");
  jurgen[Lieu_naiss] = QString::fromUtf8("Zürich");
  jurgen[Date_mar] = QStringLiteral("1875");
  jurgen[Note_inhum] = QStringLiteral("grave");
  francois[Date_naiss] = QStringLiteral("1880");
  francois[Note_naiss] = QStringLiteral("baptised");
  return {lefevre, jurgen, francois};
}

QColor SexColour(const QString& sex) {
  if (sex == QLatin1String("M")) return QColor(192, 255, 255);
  if (sex == QLatin1String("F")) return QColor(240, 156, 156);
  return QColor(160, 240, 160);
}

class RowMoves : public ProgramFolderTest {
 public:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    rows = ReportRows();
    AddBaseRows(1, rows);
  }
  void TearDown() override {
    form.reset();
    ProgramFolderTest::TearDown();
  }
  void Start(char language = 'E') {
    WriteSettings(SettingsBytes(language, databasesDir.toUtf8(), 1));
    form = std::make_unique<TForm1>();
    form->FormCreate(QSize(1024, 768));
    form->FormShow();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
  }
  DBGrid* Grid() { return form->DBGrid1; }
  int GridRow() { return Grid()->currentIndex().row(); }
  // A click on a cell of the grid, as the mouse gives it.
  void ClickRow(int row) {
    const QRect r = Grid()->visualRect(Grid()->model()->index(row, 1));
    ASSERT_TRUE(r.isValid()) << row;
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, r.center());
  }
  void ClickRowTitle(int row) {
    QHeaderView* h = Grid()->verticalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->width() / 2, h->sectionViewportPosition(row) + 5));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Grid(), key, mods); }
  // Typed key by key, letters beyond ASCII included.
  static void TypeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &release);
    }
  }

  QString PickerText(qint64 id) {
    for (const db::Row& r : rows)
      if (r[Id_perso].toLongLong() == id && id > 0)
        return PersonItemText(r[Nom].toString(), r[Prenom].toString(), id, false);
    return QString();
  }
  // What the form shows against what row `at` (0-based) holds.
  void ExpectFormShows(int at, const std::string& what) {
    const db::Row& r = rows[at];
    EXPECT_EQ(GridRow(), at) << what;
    EXPECT_EQ(form->DBText1->text(), r[Id_perso].toString()) << what;
    for (size_t i = 1; i < form->DBEdits.size(); ++i) {
      const QString field = form->DBEdits[i]->dataField();
      const int f = QuickEntryLayout().indexOf(field);
      EXPECT_EQ(form->DBEdits[i]->text(), r[f].toString()) << what << " " << field.toStdString();
    }
    EXPECT_EQ(form->ComboBox3->currentText(), r[Nom].toString()) << what << " surname";
    EXPECT_EQ(form->ComboBox1->currentText(), PickerText(r[Id_pere].toLongLong())) << what << " father";
    EXPECT_EQ(form->ComboBox2->currentText(), PickerText(r[Id_mere].toLongLong())) << what << " mother";
    EXPECT_EQ(form->ComboBox4->currentText(), PickerText(r[Id_epoux].toLongLong())) << what << " spouse";
    EXPECT_EQ(form->DBComboBox1->currentText(), r[Sexe].toString()) << what << " sex";
    // The colour as the box is painted (the style shades it): nearest to the row's sex's colour.
    const QImage shown = form->DBComboBox1->grab().toImage();
    const QColor painted = shown.pixelColor(4, shown.height() / 2);
    QString nearest;
    int best = INT_MAX;
    for (const char* sex : {"M", "F", "?"}) {
      const QColor c = SexColour(QLatin1String(sex));
      const int d = (c.red() - painted.red()) * (c.red() - painted.red()) +
                    (c.green() - painted.green()) * (c.green() - painted.green()) +
                    (c.blue() - painted.blue()) * (c.blue() - painted.blue());
      if (d < best) best = d, nearest = QLatin1String(sex);
    }
    EXPECT_EQ(nearest, r[Sexe].toString()) << what << " sex colour " << painted.name().toStdString();
  }
  QVariant FieldOnDisk(qint64 id, QuickEntryField field) {
    for (const db::Row& r : BaseRowsOnDisk(1))
      if (r[Id_perso].toLongLong() == id) return r[field];
    return QVariant(QStringLiteral("no row"));
  }
  void PickFather(qint64 id) {
    form->PickerDropDown(Picker::Father);
    for (int i = 0; i < form->ComboBox1->count(); ++i)
      if (form->ComboBox1->itemData(i).toLongLong() == id) {
        form->ComboBox1->setCurrentIndex(i);
        emit form->ComboBox1->activated(i);
        return;
      }
    FAIL() << "no item for " << id;
  }

  ScopedFakeDialogs dialogs;
  ScopedFakeShell shell;
  std::unique_ptr<TForm1> form;
  QVector<db::Row> rows;
};

struct Move {
  const char* what;
  std::function<void(RowMoves&)> toFirstRow;  // from the third row
  std::function<void(RowMoves&)> toSecondRow;  // from the first row
};

TEST_F(RowMoves, EveryMoveShowsTheNewRowInTheWholeForm) {
  const Move moves[] = {
      {"click on a cell", [](RowMoves& t) { t.ClickRow(0); }, [](RowMoves& t) { t.ClickRow(1); }},
      {"click on a row title", [](RowMoves& t) { t.ClickRowTitle(0); }, [](RowMoves& t) { t.ClickRowTitle(1); }},
      {"arrow keys", [](RowMoves& t) { t.Key(Qt::Key_Up), t.Key(Qt::Key_Up); }, [](RowMoves& t) { t.Key(Qt::Key_Down); }},
      {"page and home keys", [](RowMoves& t) { t.Key(Qt::Key_Home, Qt::ControlModifier); },
       [](RowMoves& t) { t.Key(Qt::Key_Down); }},
      {"navigator", [](RowMoves& t) { t.form->DBNavigator1Click(DBNavigator::First); },
       [](RowMoves& t) { t.form->DBNavigator1Click(DBNavigator::Next); }},
  };
  for (const Move& m : moves) {
    form.reset();
    // The rows as the base holds them at the start of each case.
    rows = ReportRows();
    {
      auto file = db::OpenParadoxTable(home->dataDir() + QuickEntryTableName(1));
      file->empty();
      for (const db::Row& r : rows) file->insertRow(r);
    }
    Start();
    form->DBNavigator1Click(DBNavigator::Last);
    ExpectFormShows(2, std::string(m.what) + ", on row 3");
    // On row 3 a father is picked, then the user moves to row 1.
    PickFather(2);
    m.toFirstRow(*this);
    rows[2][Id_pere] = qint64(2);
    ExpectFormShows(0, std::string(m.what) + ", row 1");
    EXPECT_EQ(FieldOnDisk(3, Id_pere).toLongLong(), 2) << m.what;
    // The surname box, entered and left, writes what row 1 holds.
    QTest::mouseClick(form->ComboBox3->lineEdit(), Qt::LeftButton);
    QTest::mouseClick(form->DBEdits[1], Qt::LeftButton);
    EXPECT_EQ(FieldOnDisk(1, Nom).toString(), QString::fromUtf8("Lefèvre")) << m.what;
    EXPECT_EQ(FieldOnDisk(1, Id_pere).toLongLong(), 0) << m.what;
    // A name typed on row 1, then row 2: it shows row 2, and the name is row 1's.
    QTest::keyClicks(form->DBEdits[1], QStringLiteral("x"));
    m.toSecondRow(*this);
    rows[0][Prenom] = rows[0][Prenom].toString() + QStringLiteral("x");
    ExpectFormShows(1, std::string(m.what) + ", row 2");
    EXPECT_EQ(FieldOnDisk(1, Prenom).toString(), QString::fromUtf8("Hélènex")) << m.what;
    EXPECT_EQ(FieldOnDisk(2, Prenom).toString(), QString::fromUtf8("Jürgen")) << m.what;
    EXPECT_EQ(FieldOnDisk(2, Nom).toString(), QString::fromUtf8("Müller")) << m.what;
    EXPECT_EQ(FieldOnDisk(2, Sexe).toString(), QStringLiteral("M")) << m.what;
    EXPECT_TRUE(dialogs.fake.messages.isEmpty()) << m.what;
  }
}

// "Ł" in the birth place: each way out of the row names the label in the program's language, and the
// grid stays with the form on the row, its typed value kept.
TEST_F(RowMoves, ARowThatCannotBeWrittenKeepsTheGridOnIt) {
  Start('F');
  form->DBNavigator1Click(DBNavigator::First);
  QLineEdit* place = form->DBEdits[4];
  ASSERT_EQ(form->DBEdits[4]->dataField(), QStringLiteral("Lieu_naiss"));
  QTest::mouseClick(place, Qt::LeftButton);
  place->selectAll();
  TypeInto(place, QString::fromUtf8("Łódź"));
  const Move moves[] = {
      {"click on a cell", [](RowMoves& t) { t.ClickRow(1); }, {}},
      {"click on a row title", [](RowMoves& t) { t.ClickRowTitle(2); }, {}},
      {"arrow key", [](RowMoves& t) { t.Key(Qt::Key_Down); }, {}},
      {"navigator", [](RowMoves& t) { t.form->DBNavigator1Click(DBNavigator::Next); }, {}},
  };
  for (const Move& m : moves) {
    dialogs.fake.messages.clear();
    m.toFirstRow(*this);
    ASSERT_EQ(dialogs.fake.messages.size(), 1) << m.what;
    EXPECT_EQ(dialogs.fake.messages[0].text, UnstorableTextMessage({"Lieu naissance", QString::fromUtf8("Ł")}, true))
        << m.what;
    EXPECT_FALSE(dialogs.fake.messages[0].text.contains(QStringLiteral("Lieu_naiss"))) << m.what;
    EXPECT_FALSE(dialogs.fake.messages[0].text.contains(QStringLiteral(".db"))) << m.what;
    EXPECT_EQ(GridRow(), 0) << m.what;
    EXPECT_EQ(form->Table1->RecNo(), 1) << m.what;
    EXPECT_EQ(place->text(), QString::fromUtf8("Łódź")) << m.what;
    EXPECT_EQ(form->ComboBox3->currentText(), QString::fromUtf8("Lefèvre")) << m.what;
    EXPECT_EQ(FieldOnDisk(1, Lieu_naiss).toString(), QString::fromUtf8("Besançon")) << m.what;
  }
  // Corrected, the click writes the row and moves the grid and the form together.
  dialogs.fake.messages.clear();
  place->selectAll();
  QTest::keyClicks(place, QStringLiteral("Lodz"));
  ClickRow(1);
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_EQ(FieldOnDisk(1, Lieu_naiss).toString(), QStringLiteral("Lodz"));
  EXPECT_EQ(GridRow(), 1);
  EXPECT_EQ(form->Table1->RecNo(), 2);
  EXPECT_EQ(place->text(), QString::fromUtf8("Zürich"));
}

}  // namespace
}  // namespace kf::kinquick::test
