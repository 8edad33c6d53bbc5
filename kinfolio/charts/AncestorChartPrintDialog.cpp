/*
 * Runs the ancestor chart's printing and image files from a small dialog. The constructor builds
 * the controls with blank texts and wires the three buttons. Each button hides the dialog first;
 * the print and file buttons then make sure that a chart exists and is not busy, and branch on the
 * selected radio item. The print modes take their data and pictures from Form10 and pass them to
 * the output functions. Both image formats share one save routine, which receives the format's
 * file names, question, writer and notice as functions.
 */
#include "kinfolio/charts/AncestorChartPrintDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QPainter>
#include <QRadioButton>

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/charts/AncestorChartOutput.h"
#include "kinfolio/charts/ChartNavigation.h"
#include "kinfolio/charts/AncestorChartWindow.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormBuilder.h"
#include "platform/dialogs/WindowHints.h"
#include "platform/image/Picture.h"
#include "platform/print/Print.h"

namespace kf {

TForm11* Form11 = nullptr;

namespace {

// The buttons' picture: a blue disc bearing GO in yellow.
QIcon GoIcon() {
  QImage image(17, 17, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 200));
  p.drawEllipse(QRectF(0.5, 0.5, 16, 16));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(7);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(255, 255, 0));
  p.drawText(QRect(0, 0, 17, 17), Qt::AlignCenter, QStringLiteral("GO"));
  // The painter has to release the image before it is converted to a pixmap.
  p.end();
  return QIcon(QPixmap::fromImage(image));
}

QFrame* Bevel(QWidget* parent, const char* name, int y) {
  auto* f = Place(new QFrame(parent), name, 0, y, 390, 4);
  f->setFrameShape(QFrame::HLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}

void ShowFailure(const QString& error) {
  print::ReportPrintFailure(PS.French(), error);
}

// The name proposed for a PDF file of the chart: its root person's given name and surname, else the
// database's name.
QString PdfName(const AncestorChartFrame& frame) {
  // The outer trim removes the joining space when one name is missing; with both missing the text
  // is empty and the database's name is taken.
  const QString person = (frame.rootGiven.trimmed() + u' ' + frame.rootSurname.trimmed()).trimmed();
  return person.isEmpty() ? PS.database.DatabaseDisplayName : person;
}

QString FolderPart(const QString& path) {
  // The slash is kept in the result. Without one the index is -1 and the result is empty.
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return path.left(slash + 1);
}

bool FileThere(const QString& path) { return QFileInfo::exists(path); }

}  // namespace

void TForm11::DatabaseOpened() { setWindowTitle(PS.database.DatabaseDisplayName); }

TForm11::TForm11(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form11", QStringLiteral("Kinfolio"), 391, 335, Qt::Tool);
  UseDialogTitleBar(this);
  setFixedSize(391, 335);
  auto group = [this](const char* name, int x, int y, int w, int h, int items, int index) {
    auto* g = Place(new RadioGroup(this), name, x, y, w, h);
    QStringList texts;
    // Blank items only fix the count, which has to cover the item indices used in AddForm11Texts.
    for (int i = 0; i < items; ++i) texts << QString();
    g->setItems(texts);
    g->setItemIndex(index);
    return g;
  };
  RadioGroup4 = group("RadioGroup4", 106, 3, 141, 53, 2, 0);
  RadioGroup5 = group("RadioGroup5", 121, 3, 141, 55, 2, 0);
  for (RadioGroup* g : {RadioGroup4, RadioGroup5}) {
    g->setVisible(false);
    g->setEnabled(false);
  }
  RadioGroup3 = group("RadioGroup3", 50, 19, 281, 103, 3, 2);
  RadioGroup1 = group("RadioGroup1", 54, 192, 280, 34, 2, 1);
  // Two columns for the two formats.
  RadioGroup1->setColumns(2);
  RadioGroup1->layout()->setContentsMargins(8, 0, 4, 0);
  const QIcon go = GoIcon();
  auto button = [&](const char* name, int x, int y) {
    QPushButton* b = MakeButton(this, name, x, y, 25, 25, QString());
    b->setIcon(go);
    b->setIconSize(QSize(17, 17));
    return b;
  };
  BitBtn1 = button("BitBtn1", 224, 129);
  BitBtn3 = button("BitBtn3", 227, 237);
  BitBtn2 = button("BitBtn2", 227, 294);
  QFont labelFont = font();
  labelFont.setPixelSize(16);
  labelFont.setBold(true);
  // Each caption ends just left of its button, whatever the language's length.
  auto caption = [&](const char* name, QPushButton* target) {
    // The width ends the caption 6 pixels before its button: for the button at 224 it is 198 wide
    // from x 20, so it stops at 218.
    QLabel* l = MakeLabel(this, name, 20, target->y(), QString(), target->x() - 26, target->height());
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(labelFont);
    return l;
  };
  Label1 = caption("Label1", BitBtn1);
  Label2 = caption("Label2", BitBtn3);
  Label3 = caption("Label3", BitBtn2);
  Bevel1 = Bevel(this, "Bevel1", 168);
  Bevel2 = Bevel(this, "Bevel2", 276);
  setTabOrder(BitBtn1, BitBtn2);
  setTabOrder(BitBtn2, RadioGroup3);
  setTabOrder(RadioGroup3, BitBtn3);
  setTabOrder(BitBtn3, RadioGroup1);
  kf::Connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  kf::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  kf::Connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

// The dialog is only hidden, so the selected items and lastFileName are still there when it is
// shown again.
void TForm11::BitBtn2Click() { hide(); }

void TForm11::BitBtn1Click() {
  hide();
  // The print modes use Form10 without testing it themselves, so this check has to come before
  // them.
  if (ChartBusy() || !Form10) return;
  if (!print::RequirePrinter(PS.French())) return;
  switch (RadioGroup3->itemIndex()) {
    case 0: PrintText(); break;
    case 1: PrintCurrentWindow(); break;
    case 2: PrintWholeTree(); break;
    default: break;
  }
}

void TForm11::PrintText() {
  // Held until the print has ended: FormMouseUp ignores clicks on a busy chart, so the user cannot
  // navigate to another person meanwhile.
  ChartBusyScope busy(Form10);
  const AncestorChartFrame frame = Form10->CurrentFrame();
  QString error;
  // False with an empty error means the user cancelled, which needs no message.
  if (!Form10->PrintText(frame, PS.database.DatabaseDisplayName, &error, PdfName(frame), PS.French()) && !error.isEmpty())
    ShowFailure(error);
}

void TForm11::PrintCurrentWindow() {
  ChartBusyScope busy(Form10);
  const QImage picture = Form10->RenderShown();
  QString error;
  if (!PrintChartPicture(picture, &error, PdfName(Form10->CurrentFrame()), PS.French()) && !error.isEmpty())
    ShowFailure(error);
}

void TForm11::PrintWholeTree() {
  ChartBusyScope busy(Form10);
  // However the run ends (every page declined, a failed job), the chart is centred again.
  struct Recentre {
    ~Recentre() {
      // Declared after the busy scope, this object is destroyed before it, so the chart is centred
      // while still marked busy. Form10 is tested again because messages and print dialogs have
      // run since the caller's check.
      if (Form10) Form10->Recentre();
    }
  } recentre;
  // Read once, so that all pages are drawn from the same root and children.
  const AncestorChartFrame frame = Form10->CurrentFrame();
  const QVector<int> positions = WholeTreeSlicePositions();
  for (int i = 0; i < positions.size(); ++i) {
    const QString question = Tr("Voulez vous imprimer la page n° %1 ?", "Do you want to print page n° %1 ?", i + 1);
    const int answer = Dialogs().Message(
        {MsgIcon::Question, QString(), question, {Tr("Non", "No"), QStringLiteral("OK")}, 1, 0});
    // The answer is the index of the chosen button, so only 1 (OK) prints. Declining skips this
    // page alone, before it is rendered, and the loop goes on to the next question.
    if (answer != 1) continue;
    const QImage slice = Form10->RenderSlice(frame, positions[i]);
    QString error;
    // Each page is a job of its own; cancelling one page's print ends the run.
    if (!PrintChartPicture(slice, &error, PdfName(frame) + u' ' + QString::number(i + 1), PS.French())) {
      if (!error.isEmpty()) ShowFailure(error);
      return;
    }
  }
}

void TForm11::BitBtn3Click() {
  hide();
  if (ChartBusy() || !Form10) return;
  // Item 1 is the JPEG; any other index, also when nothing is selected, gives the BMP series.
  if (RadioGroup1->itemIndex() == 1)
    SaveJpeg();
  else
    SaveBmpSeries();
}

// The list holds just the chosen name, so the shared routine writes one file and the writer
// ignores its index.
void TForm11::SaveJpeg() {
  SaveChartImages({QStringLiteral("jpg (*.jpg)"), QStringLiteral("jpg"),
                   [](const QString& chosen) { return QStringList{chosen}; },
                   [](const QString& name) {
                     return Tr("Le fichier \n%1\nexiste déja.\n\nL'écraser ?",
                               "The file \n%1\nalready exist.\n\nOverwrite it ?.", name);
                   },
                   [](const QImage& strip, int, const QString& name, QString* error) {
                     return SaveJpegFile(strip, name, 75, error);
                   },
                   [](const QString& chosen) {
                     return Tr("Le fichier \"%1\"\na été créé dans le répertoire\n\"%2\"",
                               "The file \"%1\"\nhas been created in directory\n\"%2\"", QFileInfo(chosen).fileName(),
                               FolderPart(chosen));
                   }});
}

// The count is 11530 / 1017 + 1 = 12, one file for each slice position: tree.bmp stands for
// tree0.bmp to tree11.bmp.
void TForm11::SaveBmpSeries() {
  SaveChartImages({QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp"),
                   [](const QString& chosen) { return BmpSeriesNames(chosen, kChartRange / kChartStripWidth + 1); },
                   [](const QString& name) {
                     return Tr("Le fichier \n%1\net les suivants existent déja.\n\nLes écraser ?",
                               "The file \n%1\nand following already exist.\n\nOverwrite them ?.", name);
                   },
                   // The i-th file holds the strip's first i + 1 slices.
                   [](const QImage& strip, int i, const QString& name, QString* error) {
                     // File 0 shows 1017 columns and file 10 shows 11187; file 11 asks for 12204,
                     // which WriteBmpFile limits to the strip's 11530.
                     return WriteBmpFile(strip, kChartStripWidth * (i + 1), name, error);
                   },
                   [](const QString& chosen) {
                     return Tr("Les fichiers bmp ont été créés dans le répertoire\n\"%1",
                               "The bmp files have been created in directory\n\"%1", FolderPart(chosen));
                   }});
}

void TForm11::SaveChartImages(const ChartImageFormat& format) {
  FileRequest request;
  request.mode = FileRequest::Save;
  request.fileName = lastFileName;
  request.filter = format.filter;
  request.defaultSuffix = format.suffix;
  const std::optional<QString> chosen = Dialogs().ChooseFile(request);
  if (!chosen) return;
  // Stored before the overwrite question, so the name is proposed again even if the user aborts
  // there.
  lastFileName = *chosen;
  // For the BMP series the chosen name itself is not in this list; only the numbered names are
  // tested and written.
  const QStringList names = format.files(*chosen);
  // One question for the first file that exists stands for all of them.
  for (const QString& name : names) {
    if (!FileThere(name)) continue;
    if (Dialogs().Message({MsgIcon::Warning, QString(), format.overwriteQuestion(name),
                           {QStringLiteral("OK"), Tr("Abandonner", "Abort")}, 0, 1}) != 0)
      return;
    break;
  }
  ChartBusyScope busy(Form10);
  // Rendered once, after the last question; all files of a series are cut from this one image.
  const QImage strip = Form10->RenderStrip();
  for (int i = 0; i < names.size(); ++i) {
    QString error;
    // The first failure ends the run: files already written stay, and the recentring, the beep and
    // the notice are skipped.
    if (!format.write(strip, i, names[i], &error)) {
      Dialogs().Error(
          Tr("Le fichier %1 n'a pas pu être écrit :\n%2", "The file %1 could not be written:\n%2", names[i], error));
      return;
    }
  }
  Form10->Recentre();
  QApplication::beep();
  Dialogs().Information(format.doneNotice(*chosen));
}

}  // namespace kf
