#include "jotbook/JotbookWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>

#include <stdexcept>

#include "jotbook/JotbookWindowTexts.h"
#include "kinfolio/app/common/windows/RegistryEntry.h"
#include "kinfolio/app/common/Texts.h"
#include "kinfolio/app/common/UserFiles.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/LanguageText.h"
#include "platform/print/Print.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/system/FileOps.h"

namespace kf::jotbook {

const std::array<PageFileName, kPageCount> kPageFileNames = {{
    {"Jotbook_P.rtf", "Jotbook_P.rtf.bak"},
    {"Jotbook_E.rtf", "Jotbook_E.rtf.bak"},
    {"Jotbook_M.rtf", "Jotbook_M.rtf.bak"},
    {"Jotbook_F.rtf", "Jotbook_F.rtf.bak"},
    {"Jotbook_S.rtf", "Jotbook_S.rtf.bak"},
    {"Jotbook_R.rtf", "JotbookR.rtf.bak"},
}};

namespace {

// The plain character format of the pages: 10 points, black, neither bold, italic, underlined nor
// struck out; the font family is left as it is.
void SetPlain(QTextCharFormat& f) {
  f.setFontPointSize(10);
  f.setForeground(QColor(0, 0, 0));
  f.setFontWeight(QFont::Normal);
  f.setFontItalic(false);
  f.setFontUnderline(false);
  f.setFontStrikeOut(false);
}

constexpr char kSelectFirstHint[] = "Select text first / Selectionner le texte au préalable";
constexpr char kPrintJobName[] = "*** SCRATCH PAD ***";

// Editor backgrounds in tab order; the third is the classic scroll-bar grey.
const QColor kEditorColours[kPageCount] = {QColor(255, 255, 0),   QColor(255, 255, 255), QColor(200, 200, 200),
                                           QColor(0, 255, 255),   QColor(166, 202, 240), QColor(255, 251, 240)};

const char* const kQuestionsFr[kPageCount] = {
    "Page 1 non sauvegardée\nAnnuler les modifications de PERSONNES ?",
    "Page 2 non sauvegardée\nAnnuler les modifications de EVENEMENTS ?",
    "Page 3 non sauvegardée\nAnnuler les modifications de MULTIMEDIA ?",
    "Page 4 non sauvegardée\nAnnuler les modifications de FAMILLES ?",
    "Page 5 non sauvegardée\nAnnuler les modifications de SOURCES ?",
    "Page 6 non sauvegardée\nAnnuler les modifications de CONSERVATOIRES ?"};
const char* const kQuestionsEn[kPageCount] = {
    "Page 1 has not been saved\nCancel modifications of PERSONS ?",
    "Page 2 has not been saved\nCancel modifications of EVENTS ?",
    "Page 3 has not been saved\nCancel modifications of MULTIMEDIA ?",
    "Page 4 has not been saved\nCancel modifications of FAMILIES ?",
    "Page 5 has not been saved\nCancel modifications of SOURCES ?",
    "Page 6 has not been saved\nCancel modifications of REPOSITORIES ?"};

QFont EditorFont() {
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSize(8);  // 11 pixels at 96 dots per inch
  return f;
}

// "100000 paragraphs" and the like: the limit a page passed.
QString PageExcessText(const rtf::PageExcess& e, bool french) {
  const char* fr = "";
  const char* en = "";
  switch (e.measure) {
    case rtf::PageMeasure::Paragraphs: fr = "%1 paragraphes", en = "%1 paragraphs"; break;
    case rtf::PageMeasure::Characters: fr = "%1 caractères", en = "%1 characters"; break;
    case rtf::PageMeasure::ParagraphCharacters:
      fr = "%1 caractères dans un paragraphe", en = "%1 characters in one paragraph";
      break;
    case rtf::PageMeasure::Formats: fr = "%1 changements de format", en = "%1 changes of format"; break;
    case rtf::PageMeasure::Cells: fr = "%1 cellules de tableau", en = "%1 table cells"; break;
  }
  return TrIn(french, fr, en, e.limit);
}

QPushButton* StripButton(QWidget* parent, int number, int x, int width, const QString& text) {
  auto* b = MakeButton(parent, QByteArray("Button" + QByteArray::number(number)).constData(), x, 0, width, 21, text);
  b->setFocusPolicy(Qt::NoFocus);  // the editor keeps the focus and its selection
  b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
  return b;
}

}  // namespace

JotbookSettings ReadJotbookSettings(const QString& configPath) {
  JotbookSettings s;
  QFile f(configPath);
  if (!f.open(QIODevice::ReadOnly | QIODevice::ExistingOnly)) return s;
  s.opened = true;
  const QByteArray bytes = f.read(946);
  // A file too short for a byte leaves it at zero.
  if (bytes.size() > 40) s.LanguageCode = bytes[40];
  if (bytes.size() > 945) s.SkinActive = bytes[945];
  return s;
}

QString TForm1::DateText(const QDateTime& t) { return QLocale().toString(t.date(), QLocale::ShortFormat); }

QString TForm1::TimeText(const QDateTime& t) {
  // The long time format without its time-zone name.
  QString format = QLocale().timeFormat(QLocale::LongFormat);
  format.remove(QLatin1Char('t'));
  return QLocale().toString(t.time(), format.trimmed());
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("  Jotbook  V 1.2           (Kinfolio  V 2.7)"));
  // A frameless window on top of the others; being a window of its own, it keeps a taskbar entry.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(640, 452);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0, 255, 255));
  setPalette(pal);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setTabPosition(QTabWidget::South);
  PageControl1->setGeometry(0, 0, 640, 444);
  PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { width: 100px; height: 18px; padding: 2px 0px 3px 0px; }"));
  QFont tabFont = PageControl1->font();
  tabFont.setPixelSize(11);
  PageControl1->tabBar()->setFont(tabFont);
  PageControl1->tabBar()->installEventFilter(this);
  PageControl1->installEventFilter(this);
  installEventFilter(this);  // the strip below the page control
  for (int t = 0; t < kPageCount; ++t) BuildPage(t);
  // The editors fill their pages below the strip, above the tabs.
  const int pageHeight = 444 - PageControl1->tabBar()->sizeHint().height() - 2;
  for (Page& p : pages) p.editor->setGeometry(0, 23, 632, qMin(392, pageHeight - 23));

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  kf::Connect(Timer1, &QTimer::timeout, this, &TForm1::affiche_heure);
  Timer1->start();
}

TForm1::~TForm1() = default;

void TForm1::BuildPage(int tab) {
  const PageComponentNames& n = kPageComponents[tab];
  Page& p = pages[size_t(tab)];
  p.sheet = new TabSheet;
  p.sheet->setObjectName(QStringLiteral("TabSheet%1").arg(tab + 1));
  p.sheet->attach(PageControl1, QString());
  QWidget* s = p.sheet;
  QFont small = font();
  small.setPixelSize(10);

  p.date = StripButton(s, n.date, 0, 38, QStringLiteral("Date"));
  p.normal = StripButton(s, n.normal, 38, 38, QStringLiteral("Normal"));
  p.bold = StripButton(s, n.bold, 76, 38, QStringLiteral("Bold"));
  p.red = StripButton(s, n.red, 114, 38, QStringLiteral("Red"));
  p.blue = StripButton(s, n.blue, 152, 38, QStringLiteral("Blue"));
  p.underline = StripButton(s, n.underline, 190, 41, QStringLiteral("Underl."));
  p.cancel = StripButton(s, n.cancel, 438, 38, QStringLiteral("Cancel"));
  p.erase = StripButton(s, n.erase, 476, 38, QStringLiteral("Erase"));
  p.print = StripButton(s, n.print, 514, 38, QStringLiteral("Print"));
  p.save = StripButton(s, n.save, 552, 38, QStringLiteral("Save"));
  for (QPushButton* b : {p.date, p.normal, p.bold, p.red, p.blue, p.underline, p.cancel, p.erase, p.print, p.save})
    b->setFont(small);
  QFont under = small;
  under.setUnderline(true);
  p.underline->setFont(under);
  for (QPushButton* b : {p.date, p.underline, p.cancel, p.print, p.save}) b->setCursor(Qt::PointingHandCursor);
  for (QPushButton* b : {p.normal, p.bold, p.red, p.blue, p.underline, p.erase})
    b->setToolTip(QString::fromUtf8(kSelectFirstHint));

  p.minimise = MakeButton(s, QByteArray("BitBtn" + QByteArray::number(n.minimise)).constData(), 590, 0, 21, 21,
                          QStringLiteral("_"));
  p.close = MakeButton(s, QByteArray("BitBtn" + QByteArray::number(n.close)).constData(), 611, 0, 21, 21,
                       QString(QChar(0x00D7)));
  p.minimise->setFocusPolicy(Qt::NoFocus);
  p.close->setFocusPolicy(Qt::NoFocus);

  QFont bold = font();
  bold.setBold(true);
  p.dateLabel = MakeLabel(s, QByteArray("Label" + QByteArray::number(n.dateLabel)).constData(), 240, 4,
                          QStringLiteral("Date"), 105, 17);
  p.timeLabel = MakeLabel(s, QByteArray("Label" + QByteArray::number(n.timeLabel)).constData(), 350, 4,
                          QStringLiteral("Time"), tab == 0 || tab == 4 ? 79 : 83, 17);
  for (QLabel* l : {p.dateLabel, p.timeLabel}) {
    l->setFont(bold);
    l->setAlignment(Qt::AlignCenter);
  }
  p.dateLabel->setAutoFillBackground(true);
  QPalette lp = p.dateLabel->palette();
  lp.setColor(QPalette::Window, QColor(0, 255, 255));
  p.dateLabel->setPalette(lp);
  p.dateLabel->setToolTip(QStringLiteral("Time"));

  auto* bevel = new QFrame(s);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Raised);
  bevel->setGeometry(-2, 21, 635, 1);

  p.editor = new QTextEdit(s);
  p.editor->setObjectName(QLatin1String(n.editor));
  p.editor->setGeometry(0, 23, 632, 392);
  p.editor->setFrameShape(QFrame::NoFrame);
  p.editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  p.editor->setAcceptRichText(true);
  p.editor->document()->setDefaultFont(EditorFont());
  QPalette ep = p.editor->palette();
  ep.setColor(QPalette::Base, kEditorColours[tab]);
  // The selection stays visible while the editor has no focus.
  ep.setColor(QPalette::Inactive, QPalette::Highlight, ep.color(QPalette::Active, QPalette::Highlight));
  ep.setColor(QPalette::Inactive, QPalette::HighlightedText, ep.color(QPalette::Active, QPalette::HighlightedText));
  p.editor->setPalette(ep);

  kf::Connect(p.editor, &QTextEdit::textChanged, this, [this, tab] { changed_memo(tab); });
  kf::Connect(p.date, &QPushButton::clicked, this, [this, tab] { click_date(tab); });
  kf::Connect(p.normal, &QPushButton::clicked, this, [this, tab] { click_format(tab, PageFormat::Normal); });
  kf::Connect(p.bold, &QPushButton::clicked, this, [this, tab] { click_format(tab, PageFormat::Bold); });
  kf::Connect(p.red, &QPushButton::clicked, this, [this, tab] { click_format(tab, PageFormat::Red); });
  kf::Connect(p.blue, &QPushButton::clicked, this, [this, tab] { click_format(tab, PageFormat::Blue); });
  kf::Connect(p.underline, &QPushButton::clicked, this, [this, tab] { click_format(tab, PageFormat::Underline); });
  kf::Connect(p.cancel, &QPushButton::clicked, this, [this, tab] { click_cancel(tab); });
  kf::Connect(p.erase, &QPushButton::clicked, this, [this, tab] { click_erase(tab); });
  kf::Connect(p.print, &QPushButton::clicked, this, [this, tab] { click_print(tab); });
  kf::Connect(p.save, &QPushButton::clicked, this, [this, tab] { click_save(tab); });
  kf::Connect(p.minimise, &QPushButton::clicked, this, &TForm1::click_reduce);
  kf::Connect(p.close, &QPushButton::clicked, this, &TForm1::Close_Click);
}

void TForm1::FormCreate() {
  ProgramDir = ReadRegistryProgramDirValue();
  // Every file is named by its full path; the process's current folder is never changed. The settings
  // file is the user's own, made when this is the first program the user starts; the pages are in the
  // user's data folder.
  MakeFirstSettings();
  DataDir = MadeUserDataFolder();
  const JotbookSettings s = ReadJotbookSettings(UserSettingsPath());
  if (!s.opened) {
    Dialogs().Plain(QStringLiteral("Cannot open file \"Kinfolio.conf\" for reading"));
    return;
  }
  LanguageCode = s.LanguageCode;
  SkinActive = s.SkinActive;
}

bool TForm1::TakeInstanceLock() {
  // One lock per folder of pages, in the user's runtime folder.
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  const QByteArray key =
      QCryptographicHash::hash(QDir(DataDir.isEmpty() ? QStringLiteral(".") : DataDir).absolutePath().toUtf8(),
                               QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  auto lock = std::make_unique<QLockFile>(dir + QStringLiteral("/Jotbook-") + QString::fromLatin1(key) +
                                          QStringLiteral(".lock"));
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    Dialogs().Information(TrIn(french(), "Jotbook est déjà ouvert : ses pages ne peuvent être ouvertes qu'une fois.",
                               "Jotbook is already running: its pages can be open only once."));
    return false;
  }
  instanceLock_ = std::move(lock);
  return true;
}

void TForm1::ApplyCaptions() {
  ApplyLanguageTable(JotbookLanguageRows(), french(), [this](const QString&) -> QWidget* { return this; });
  // A caption wider than its narrow button gets a smaller font rather than being cut.
  for (Page& p : pages)
    for (QPushButton* b : {p.date, p.normal, p.bold, p.red, p.blue, p.underline, p.cancel, p.erase, p.print, p.save}) {
      QFont f = b->font();
      f.setPixelSize(10);
      while (f.pixelSize() > 7 && QFontMetrics(f).horizontalAdvance(b->text()) > b->width() - 2)
        f.setPixelSize(f.pixelSize() - 1);
      b->setFont(f);
    }
}

void TForm1::Show_FP() {
  // The notepad opens in the middle of the screen's work area.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  SkinData1.setActive(SkinActive == 'Y');
  ApplyCaptions();
  for (int t = 0; t < kPageCount; ++t) {
    PagePaths[size_t(t)] = DataDir + QLatin1String(kPageFileNames[size_t(t)].page);
    BackupPaths[size_t(t)] = DataDir + QLatin1String(kPageFileNames[size_t(t)].backup);
  }
  for (int t = 0; t < kPageCount; ++t) LoadPage(t);
  PageControl1->setCurrentIndex(0);
  pages[0].editor->setFocus();
  for (int t = 0; t < kPageCount; ++t) {
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Verdana")});
    SetPlain(f);
    pages[size_t(t)].editor->setCurrentCharFormat(f);
  }
  PageModified.fill(0);
}

void TForm1::LoadPage(int tab) {
  Page& p = pages[size_t(tab)];
  const QString& path = PagePaths[size_t(tab)];
  SetPageAvailable(tab, true);
  SetSaveCancel(tab, false);
  PageModified[size_t(tab)] = 0;
  // A page never saved has no file yet: it opens empty.
  if (!PathExists(path)) return;
  // What the notepad cannot hold is refused by its size, before it is read or copied to the backup;
  // the page then stays closed, so that no save can replace the file.
  if (const qint64 size = QFileInfo(path).size(); size > rtf::kMaxPageFileBytes) {
    SetPageAvailable(tab, false);
    Dialogs().Plain(TrIn(french(), "La page %1 est trop grande pour le bloc-notes : %2 octets, une page en contient au plus %3.",
                         "The page %1 is too large for the notepad: %2 bytes, a page holds at most %3.", path, size,
                         rtf::kMaxPageFileBytes));
    return;
  }
  QByteArray bytes;
  if (!FileExists(path) || !ReadWholeFile(path, bytes)) {
    SetPageAvailable(tab, false);
    Dialogs().Plain(QStringLiteral("Cannot load %1 file").arg(path));
    return;
  }
  // A page past what the notepad shows within seconds is refused as soon as the reader meets it.
  const rtf::RtfReadResult read = rtf::ReadRtf(bytes, rtf::kNotepadLimits);
  if (read.tooLarge) {
    SetPageAvailable(tab, false);
    Dialogs().Plain(TrIn(french(), "La page %1 est trop grande pour le bloc-notes : elle contient plus de %2.",
                         "The page %1 is too large for the notepad: it holds more than %2.", path,
                         PageExcessText(*read.tooLarge, french())));
    return;
  }
  // The page's bytes go to its backup before the editor shows them, so that a page the editor reads
  // badly never replaces the good copy.
  QString error;
  const bool backedUp = WriteFileAtomic(BackupPaths[size_t(tab)], bytes, &error);
  {
    const QSignalBlocker quiet(p.editor);
    rtf::FillDocument(*p.editor->document(), read.document, EditorFont());
  }
  if (!backedUp)
    Dialogs().Plain(TrIn(french(), "Impossible d'écrire la copie de sauvegarde %1\n%2",
                         "Cannot write the backup file %1\n%2", BackupPaths[size_t(tab)], error));
}

void TForm1::SetPageAvailable(int tab, bool available) {
  Page& p = pages[size_t(tab)];
  PageAvailable[size_t(tab)] = available;
  p.editor->setReadOnly(!available);
  for (QPushButton* b : {p.date, p.normal, p.bold, p.red, p.blue, p.underline, p.erase}) b->setEnabled(available);
  if (!available) {
    const QSignalBlocker quiet(p.editor);
    p.editor->document()->clear();
    SetSaveCancel(tab, false);
  }
}

void TForm1::SetSaveCancel(int tab, bool enabled) {
  pages[size_t(tab)].save->setEnabled(enabled);
  pages[size_t(tab)].cancel->setEnabled(enabled);
}

void TForm1::affiche_heure() {
  LastClockTick = QDateTime::currentDateTime();
  const QString date = DateText(LastClockTick), time = TimeText(LastClockTick);
  for (Page& p : pages) {
    p.dateLabel->setText(date);
    p.timeLabel->setText(time);
  }
}

void TForm1::click_reduce() {
  // The desktop offers no command that minimises every window; the button minimises Jotbook.
  showMinimized();
}

void TForm1::changed_memo(int tab) {
  if (!PageAvailable[size_t(tab)]) return;
  SetSaveCancel(tab, true);
  PageModified[size_t(tab)] = 1;
}

void TForm1::Close_Click() { close(); }

bool TForm1::AskAboutUnsavedPages() {
  for (int t = 0; t < kPageCount; ++t) {
    if (!PageModified[size_t(t)]) continue;
    MessageRequest q;
    q.icon = MsgIcon::Question;
    q.title = QStringLiteral("Jotbook");
    q.text = TrIn(french(), kQuestionsFr[t], kQuestionsEn[t]);
    q.buttons = {TrIn(french(), "Oui", "Yes"), TrIn(french(), "Non", "No")};
    q.defaultButton = 0;
    q.escapeButton = 1;
    if (Dialogs().Message(q) == 0) {
      PageModified[size_t(t)] = 0;
      SetSaveCancel(t, false);
    }
  }
  for (int m : PageModified)
    if (m) return false;
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Every way of closing the window (its buttons, the window manager, the end of the session) asks.
  if (AskAboutUnsavedPages())
    event->accept();
  else
    event->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The window is dragged by its tab strip.
  if (watched == PageControl1->tabBar() || watched == PageControl1 || watched == this) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      DragStart = m->position().toPoint();
      if (m->button() == Qt::LeftButton) {
        if (watched == PageControl1 && PageControl1->currentWidget() &&
            PageControl1->currentWidget()->geometry().contains(DragStart))
          return false;
        DragActive = true;  // a press on a tab still chooses it; the drag starts with the move
      }
    } else if (event->type() == QEvent::MouseMove && DragActive) {
      auto* m = static_cast<QMouseEvent*>(event);
      if (windowHandle() && windowHandle()->startSystemMove()) {
        DragActive = false;  // the window manager moves the window from here on
        return false;
      }
      const QPoint delta = m->position().toPoint() - DragStart;
      move(pos() + delta);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      DragActive = false;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::click_date(int tab) {
  if (!PageAvailable[size_t(tab)]) return;
  QTextEdit* e = pages[size_t(tab)].editor;
  QApplication::processEvents();  // a clock tick that is due runs first
  const QDateTime now = QDateTime::currentDateTime();
  const QString line = QStringLiteral("- %1 %2 -> ").arg(DateText(now), TimeText(now));
  QTextCursor c(e->document());
  c.movePosition(QTextCursor::End);
  QTextCharFormat f = c.charFormat();
  SetPlain(f);
  // Appended as the page's new last line; the user's selection and typing format stay as they are.
  c.beginEditBlock();
  if (!c.block().text().isEmpty()) c.insertBlock();
  c.insertText(line, f);
  c.endEditBlock();
  e->setFocus();
}

void TForm1::click_format(int tab, PageFormat format) {
  QTextEdit* e = pages[size_t(tab)].editor;
  QTextCharFormat f;
  switch (format) {
    case PageFormat::Normal:
      SetPlain(f);
      break;
    case PageFormat::Bold: f.setFontWeight(QFont::Bold); break;
    case PageFormat::Red: f.setForeground(QColor(255, 0, 0)); break;
    case PageFormat::Blue: f.setForeground(QColor(0, 0, 255)); break;
    case PageFormat::Underline:
      f.setFontUnderline(true);
      f.setFontWeight(QFont::Normal);
      f.setFontItalic(false);
      f.setFontStrikeOut(false);
      break;
  }
  e->mergeCurrentCharFormat(f);
}

void TForm1::click_cancel(int tab) { pages[size_t(tab)].editor->undo(); }

void TForm1::click_erase(int tab) { pages[size_t(tab)].editor->cut(); }

void TForm1::click_print(int tab) {
  if (!print::RequirePrinter(french())) return;
  try {
    // A PDF file is named after the page.
    const QString name = QStringLiteral("Jotbook ") + QString(PageControl1->tabText(tab)).remove(u'&');
    PrintPage(*pages[size_t(tab)].editor->document(), QString::fromLatin1(kPrintJobName), name, french());
  } catch (const std::exception& e) {
    print::ReportPrintFailure(french(), QString::fromUtf8(e.what()));
  }
}

void TForm1::click_save(int tab) {
  // A page that could not be read is never written over.
  if (!PageAvailable[size_t(tab)]) return;
  const QString& path = PagePaths[size_t(tab)];
  // The page file is replaced only once the new one is complete on disk.
  QSaveFile f(path);
  const QByteArray bytes = rtf::SaveRtf(*pages[size_t(tab)].editor->document());
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    Dialogs().Error(TrIn(french(), "Impossible d'enregistrer le fichier %1 :\n%2", "Cannot save file %1:\n%2", path,
                         f.errorString()));
    return;
  }
  pages[size_t(tab)].save->setEnabled(false);
  PageModified[size_t(tab)] = 0;
}

}  // namespace kf::jotbook
