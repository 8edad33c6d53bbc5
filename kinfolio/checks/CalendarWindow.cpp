/*
 * A dialog with two independent halves: a month grid driven by Edit1 and ComboBox1, and two
 * converters between dates and Julian days. The constructor only builds the controls; each showing
 * runs FormShow through showEvent, which sets the texts in the current language, returns to
 * today's month and empties the converters. The month arrows rewrite the two input fields and then
 * call BitBtn1Click, so checking and drawing happen in one place. ShowClearOf positions the window
 * before showing it.
 */
#include "kinfolio/checks/CalendarWindow.h"

#include <QDate>
#include <QFrame>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

#include "kinfolio/app/Texts.h"
#include "kinfolio/checks/CalendarMath.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

// Null until code elsewhere creates the window and assigns it; the constructor does not set it.
TForm13* Form13 = nullptr;

namespace {

// Stored as UTF-8 because of the accents, so these names must be read with fromUtf8; the English
// ones are plain ASCII.
const char* const kFrenchMonths[12] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                       "Juillet", "Aout",    "Septembre", "Octobre", "Novembre", "Décembre"};
const char* const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
// Index 0 is Sunday, matching the numbers WeekdayOf and MonthLayout use.
const char* const kFrenchDays[7] = {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
const char* const kEnglishDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QString WeekdayName(int weekday) { return Tr(kFrenchDays[weekday], kEnglishDays[weekday]); }

// The month whose French or English name is the text (letter case counts): 1 to 12, with the
// language of the name; 0 when none is.
int MonthOfName(const QString& text, bool* french = nullptr) {
  // Both languages are tried whatever the interface language is, so a typed "March" is understood
  // in a French window as well.
  for (int m = 0; m < 12; ++m) {
    if (text == QString::fromUtf8(kFrenchMonths[m])) {
      if (french) *french = true;
      return m + 1;
    }
    if (text == QLatin1String(kEnglishMonths[m])) {
      if (french) *french = false;
      return m + 1;
    }
  }
  return 0;
}

// The month must be 1 to 12; it indexes the table unchecked, so callers rule out the 0 of
// MonthOfName first.
QString MonthName(int month, bool french) {
  return french ? QString::fromUtf8(kFrenchMonths[month - 1]) : QLatin1String(kEnglishMonths[month - 1]);
}

// The year of Edit1: 2003 when the text is no whole number.
qint64 ReadYear(QLineEdit* edit) {
  bool ok = false;
  const qint64 y = edit->text().trimmed().toLongLong(&ok);
  return ok ? y : 2003;
}

QLabel* BlueTitle(QWidget* parent, const char* name, int x, int y) {
  QLabel* l = MakeLabel(parent, name, x, y);
  l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
  return l;
}

QLineEdit* BoldEdit(QWidget* parent, const char* name, int x, int y, bool readOnly) {
  QLineEdit* e = MakeEdit(parent, name, x, y, 90, 21);
  e->setStyleSheet(QStringLiteral("font-weight: bold;"));
  e->setReadOnly(readOnly);
  return e;
}

}  // namespace

// Labels stay without text here, since FormShow fills them at each showing and so picks up a
// change of language.
TForm13::TForm13(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form13", QStringLiteral("Kinfolio"), 504, 643, Qt::Tool);
  Label10 = BlueTitle(this, "Label10", 140, 12);
  Label3 = BlueTitle(this, "Label3", 140, 54);
  Label2 = MakeLabel(this, "Label2", 24, 92);
  ComboBox1 = Place(new QComboBox(this), "ComboBox1", 72, 86, 117, 21);
  ComboBox1->setEditable(true);
  // Text typed into the box is not added to the list, which keeps exactly the twelve months.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  Label1 = MakeLabel(this, "Label1", 232, 88);
  Edit1 = MakeEdit(this, "Edit1", 280, 84, 121, 21);
  BitBtn1 = MakeButton(this, "BitBtn1", 436, 84, 34, 29);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  // One row for the weekday names and six for the weeks, the most a month can need. With the
  // scroll bars off everything has to fit: 7 columns of 55 take 385 of the 397 pixels, and 20 + 6
  // * 40 = 260 of the 273.
  SG1 = Place(new StringGrid(7, 7, this), "SG1", 56, 136, 397, 273);
  SG1->setFixedColor(QColor(Qt::yellow));
  SG1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SG1->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int c = 0; c < 7; ++c) SG1->setGridColumnWidth(c, 55);
  SG1->setRowHeight(0, 20);
  for (int r = 1; r < 7; ++r) SG1->setRowHeight(r, 40);
  BitBtn2 = MakeButton(this, "BitBtn2", 196, 424, 33, 25);
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  BitBtn3 = MakeButton(this, "BitBtn3", 244, 424, 33, 25);
  BitBtn3->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  Bevel1 = Place(new QFrame(this), "Bevel1", 8, 462, 485, 2);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Label4 = BlueTitle(this, "Label4", 148, 496);
  Label5 = MakeLabel(this, "Label5", 20, 546);
  Label5->setStyleSheet(QStringLiteral("font-size: 10px;"));
  Edit2 = BoldEdit(this, "Edit2", 104, 540, false);
  Edit2->setToolTip(QStringLiteral("Ex : 28/08/1712"));
  BitBtn4 = MakeButton(this, "BitBtn4", 204, 538, 32, 25);
  BitBtn4->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  Label6 = MakeLabel(this, "Label6", 244, 546);
  Label6->setStyleSheet(QStringLiteral("font-size: 10px;"));
  Edit4 = BoldEdit(this, "Edit4", 324, 540, true);
  Label7 = MakeLabel(this, "Label7", 420, 546);
  Label8 = MakeLabel(this, "Label8", 20, 580);
  Label8->setStyleSheet(QStringLiteral("font-size: 10px;"));
  Edit3 = BoldEdit(this, "Edit3", 104, 574, false);
  BitBtn5 = MakeButton(this, "BitBtn5", 204, 572, 32, 25);
  BitBtn5->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  Label9 = MakeLabel(this, "Label9", 244, 580);
  Label9->setStyleSheet(QStringLiteral("font-size: 10px;"));
  Edit5 = BoldEdit(this, "Edit5", 324, 574, true);
  Label11 = MakeLabel(this, "Label11", 420, 580);
  ListBox1 = Place(new QListWidget(this), "ListBox1", 4, 6, 121, 19);
  ListBox2 = Place(new QListWidget(this), "ListBox2", 4, 28, 121, 19);
  // These two lists are never seen. They hold the month names of both languages in calendar order,
  // and FormShow copies one of them into ComboBox1.
  for (int m = 0; m < 12; ++m) {
    ListBox1->addItem(QString::fromUtf8(kFrenchMonths[m]));
    ListBox2->addItem(QLatin1String(kEnglishMonths[m]));
  }
  ListBox1->hide();
  ListBox2->hide();

  // Each call places its second widget right after its first, so the calls must follow the chain
  // from start to end.
  setTabOrder(ComboBox1, Edit1);
  setTabOrder(Edit1, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  setTabOrder(BitBtn2, BitBtn3);
  setTabOrder(BitBtn3, SG1);
  setTabOrder(SG1, Edit2);
  setTabOrder(Edit2, BitBtn4);
  setTabOrder(BitBtn4, Edit3);
  setTabOrder(Edit3, BitBtn5);
  setTabOrder(BitBtn5, Edit4);
  setTabOrder(Edit4, Edit5);

  kf::Connect(BitBtn1, &QPushButton::clicked, this, &TForm13::BitBtn1Click);
  kf::Connect(BitBtn2, &QPushButton::clicked, this, &TForm13::BitBtn2Click);
  kf::Connect(BitBtn3, &QPushButton::clicked, this, &TForm13::BitBtn3Click);
  kf::Connect(BitBtn4, &QPushButton::clicked, this, &TForm13::BitBtn4Click);
  kf::Connect(BitBtn5, &QPushButton::clicked, this, &TForm13::BitBtn5Click);
}

QPoint PlaceClearOf(const QRect& area, const QSize& frame, const QRect& keepVisible, QPoint wanted) {
  constexpr int kMargin = 6;
  // With a button of 30 x 20 at (100, 50) the guard runs from 94 to 135 across and from 44 to 75
  // down. A 500 x 600 frame wanted at (0, 0) on a 1000 x 800 area then goes below, to (0, 76). On
  // an area only 650 high that would run off the bottom, so it goes right, to (136, 0).
  const QRect guard = keepVisible.adjusted(-kMargin, -kMargin, kMargin, kMargin);
  // QRect::right() is the last pixel inside, hence the + 1. The outer max wins when the frame is
  // wider than the area, so the left edge stays on the screen.
  const auto onScreenX = [&](int x) { return std::max(area.left(), std::min(x, area.right() + 1 - frame.width())); };
  const auto onScreenY = [&](int y) { return std::max(area.top(), std::min(y, area.bottom() + 1 - frame.height())); };
  const auto fits = [&](QPoint at) { return area.contains(QRect(at, frame)) && !QRect(at, frame).intersects(guard); };
  // Clamped before the overlap test, since pulling the window back onto the screen can itself push
  // it over the button.
  wanted = {onScreenX(wanted.x()), onScreenY(wanted.y())};
  if (!QRect(wanted, frame).intersects(guard)) return wanted;
  const QPoint below(wanted.x(), guard.bottom() + 1);
  const QPoint right(guard.right() + 1, wanted.y());
  const QPoint left(guard.left() - frame.width(), wanted.y());
  for (const QPoint& at : {below, right, left})
    if (fits(at)) return at;
  return below;  // a screen too small for the window: the button stays seen, the window runs off
}

void TForm13::ShowClearOf(QWidget* button) {
  const QRect keepVisible(button->mapToGlobal(QPoint(0, 0)), button->size());
  QScreen* screen = QGuiApplication::screenAt(keepVisible.center());
  // screenAt gives null when the button's centre lies on no screen.
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen->availableGeometry();
  // The frame the window manager draws around this window, as it last drew it; while that is not
  // known (before the first showing, or after a move while hidden) the frame of the button's window
  // stands in for it.
  const auto marginsOf = [](const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  };
  QMargins margins = marginsOf(this);
  if (margins.isNull()) margins = marginsOf(button->window());
  const QSize frame = size().grownBy(margins);
  // The frame's corner is worked out from the client area and the margins chosen above, so that
  // adding the same margins back below returns an unmoved window to exactly where it was.
  const QPoint wanted = shownBefore_ ? geometry().topLeft() - QPoint(margins.left(), margins.top())
                                     : area.center() - QPoint(frame.width() / 2, frame.height() / 2);
  const QPoint place = PlaceClearOf(area, frame, keepVisible, wanted);
  // The client area is placed, which does not depend on what Qt knows of the frame.
  setGeometry(QRect(place + QPoint(margins.left(), margins.top()), size()));
  shownBefore_ = true;
  // Showing a hidden window runs FormShow by way of showEvent; one already visible gets no new
  // show event, keeps its contents and is only raised.
  show();
  raise();
}

void TForm13::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimized window is
  // restored; what the user typed must survive those.
  if (!event->spontaneous()) FormShow();
}

void TForm13::FormShow() {
  const QDate today = QDate::currentDate();
  // BitBtn1Click compares against these fields to mark today's cell, so they are set before the
  // call at the end.
  TodayYear = today.year();
  TodayMonth = today.month();
  TodayDay = today.day();
  SG1->setRowHeight(0, 20);
  const bool french = PS.French();
  // The weekday names in a font small enough for the longest to fit its column.
  QFont small = SG1->font();
  // Tries 11 pixels down to 8 and stops at the first size that fits. A column of 55 leaves 47 for
  // the text; when even 8 is too wide, 8 is kept.
  for (int px = 11; px >= 8; --px) {
    small.setPixelSize(px);
    const QFontMetrics fm(small);
    int widest = 0;
    for (int d = 0; d < 7; ++d) widest = qMax(widest, fm.horizontalAdvance(WeekdayName(d)));
    if (widest <= SG1->columnWidth(0) - 8) break;
  }
  for (int d = 0; d < 7; ++d) SG1->setCell(d, 0, WeekdayName(d));
  SG1->setFixedFont(small);
  QListWidget* names = french ? ListBox1 : ListBox2;
  ComboBox1->clear();
  // The order of the list is kept, so that index TodayMonth - 1 is the current month.
  for (int i = 0; i < names->count(); ++i) ComboBox1->addItem(names->item(i)->text());
  Label1->setText(Tr("Année", "Year"));
  Label2->setText(Tr("Mois", "Month"));
  const CivilDate date{TodayYear, TodayMonth, TodayDay};
  Label3->setText(Tr("Nous sommes le  %1   %2", "Today is  %1   %2", WeekdayName(WeekdayOf(date)),
                     FormatCivilDate(date)));
  Label4->setText(Tr("CONVERSION  Julien <--> Grégorien", "CONVERSION  Julian <--> Gregorian"));
  Label5->setText(Tr("Date grégorienne", "Gregorian date"));
  Label9->setText(Label5->text());
  Label6->setText(Tr("Date julienne", "Julian date"));
  Label8->setText(Label6->text());
  Label10->setText(Tr("CALENDRIER PERPETUEL (Grégorien)", "PERPETUAL CALENDER (Gregorian)"));
  for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6, Label8, Label9, Label10}) FitLabel(l);
  Edit1->setText(QString::number(TodayYear));
  ComboBox1->setCurrentIndex(TodayMonth - 1);
  ComboBox1->setEditText(MonthName(TodayMonth, french));
  for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5}) e->clear();
  Label7->clear();
  Label11->clear();
  BitBtn1Click();
}

void TForm13::BitBtn1Click() {
  const qint64 year = ReadYear(Edit1);
  // Written back so that the field shows the year really used, for example 2003 after an empty or
  // unreadable entry.
  Edit1->setText(QString::number(year));
  const int month = MonthOfName(ComboBox1->currentText());
  // The refusals come before the grid is touched, so the month drawn last stays visible behind the
  // message.
  if (year < kCalendarFirstYear) {
    Dialogs().Plain(Tr("L'année devrait être au moins égale à 1582 \n     (Début du calendrier Grégorien)",
                       "Year should be at least 1582 \n     (Begining of Gregoran calendar)"),
                    QStringLiteral("Kinfolio"));
    return;
  }
  if (year > kLastYear) {
    Dialogs().Plain(Tr("L'année devrait être au plus égale à 9999", "Year should be at most 9999"),
                    QStringLiteral("Kinfolio"));
    return;
  }
  if (month == 0) {
    Dialogs().Plain(Tr("Mois inconnu", "Unknown month"), QStringLiteral("Kinfolio"));
    return;
  }
  const MonthLayout layout = LayoutOfMonth(year, month);
  // Emptied over the old row count, before it changes: otherwise old day numbers would remain in
  // the cells before day 1 and after the last day.
  for (int r = 1; r < SG1->rowCount(); ++r)
    for (int c = 0; c < 7; ++c) SG1->setCell(c, r, QString());
  SG1->setRowCount(layout.weekRows + 1);
  // Rows that setRowCount has just added, as when going from five weeks to six, do not have this
  // height yet.
  for (int r = 1; r <= layout.weekRows; ++r) SG1->setRowHeight(r, 40);
  int selectRow = -1, selectCol = -1;
  for (int day = 1; day <= layout.length; ++day) {
    // Cells are counted from 0 at the first Sunday column. With day 1 on a Wednesday (3), day 1
    // lands in column 3 of row 1, and day 5 gives 7, which is column 0 of row 2.
    const int at = layout.firstWeekday + day - 1;
    SG1->setCell(at % 7, 1 + at / 7, QString::number(day));
    if (month == TodayMonth && year == TodayYear && day == TodayDay) {
      selectRow = 1 + at / 7;
      selectCol = at % 7;
    }
  }
  SG1->clearSelection();
  if (selectRow > 0)
    SG1->setCurrentCell(selectRow, selectCol);
  else
    SG1->setCurrentCell(-1, -1);
}

// The delta must be -1 or +1, because crossing a year's end lands on month 12 or 1 whatever the
// distance. December 2003 plus one gives m = 13, hence January 2004.
void TForm13::StepMonth(int delta) {
  const qint64 year = ReadYear(Edit1);
  bool french = false;
  const int month = MonthOfName(ComboBox1->currentText(), &french);
  if (month > 0) {
    int m = month + delta;
    qint64 y = year;
    if (m < 1) {
      m = 12;
      --y;
    } else if (m > 12) {
      m = 1;
      ++y;
    }
    // The new name stays in the language of the old one, which may differ from the interface
    // language.
    ComboBox1->setEditText(MonthName(m, french));
    if (y != year) Edit1->setText(QString::number(y));
  }
  // Called for an unknown month too: the fields are then unchanged, and this call reports the
  // error.
  BitBtn1Click();
}

void TForm13::BitBtn2Click() { StepMonth(-1); }
void TForm13::BitBtn3Click() { StepMonth(+1); }

void TForm13::BitBtn4Click() {
  const QString text = Edit2->text();
  const std::optional<CivilDate> date = ParseCivilDate(text);
  // A refused entry returns before the outputs are touched, so an earlier result stays displayed.
  if (!date) {
    Dialogs().Error(Tr("La date %1\nn'est pas valide\nUtilisez le format : 25/08/1728.",
                       "Date \n\n%1\nis not a valid date\nUse the following format : 25/08/1728.", text));
    return;
  }
  Label7->setText(WeekdayName(WeekdayOf(*date)));
  FitLabel(Label7);
  // The whole number belongs to noon of the date: 01/01/2000 gives 2451545 and a Saturday.
  Edit4->setText(QString::number(JulianDayNumber(*date)));
}

void TForm13::BitBtn5Click() {
  const QString text = Edit3->text();
  bool ok = false;
  double x = QLocale().toDouble(text.trimmed(), &ok);
  // The user's locale goes first, so a French "2451545,5" is read; a text it refuses, such as one
  // with a decimal point, gets a second try in the C locale.
  if (!ok) x = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(x)) {
    Dialogs().Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return;
  }
  // Days change at midnight, at .5: 2451545.4 is still 01/01/2000, while 2451545.5 is 02/01/2000.
  const std::optional<CivilDate> date = DateOfJulianDate(x);
  if (!date) {
    Dialogs().Error(QStringLiteral("%1 Julian cannot be represented as a DateTime").arg(x, 0, 'f', 2));
    return;
  }
  Edit5->setText(FormatCivilDate(*date));
  Label11->setText(WeekdayName(WeekdayOf(*date)));
  FitLabel(Label11);
}

}  // namespace kf
