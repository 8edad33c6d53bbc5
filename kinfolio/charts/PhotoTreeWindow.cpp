/*
 * Shows the pictures of the current person and 30 ancestors in labels placed over a tree drawing.
 * Each show reads the root from the person list, walks the ancestors' families, has all frames
 * made together and then fills the labels. Printing renders the window itself, so paper shows what
 * the labels hold at that moment.
 */
#include "kinfolio/charts/PhotoTreeWindow.h"

#include <QPainter>
#include <QShowEvent>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/PrinterIcon.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/charts/AncestorChartDatabase.h"
#include "kinfolio/charts/ChartDrawing.h"
#include "kinfolio/charts/ChartNavigation.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "platform/image/Picture.h"
#include "platform/print/Print.h"

namespace kf {

TForm15* Form15 = nullptr;

namespace {
QString Text(db::DataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }
}  // namespace

TForm15::TForm15(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form15", QString(), 992, 621, Qt::Tool);
  Image9 = Place(new QLabel(this), "Image9", 0, 0, 992, 621);
  Image9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Made after Image9, these sibling labels stack above the drawing.
  for (int s = 1; s <= kPhotoTreeSlots; ++s) {
    const QPoint at = PhotoTreeSlotPosition(s);
    // Padded to two digits, so 7 gives I_07; the byte array keeps the characters alive for the
    // call below.
    const QByteArray name = QStringLiteral("I_%1").arg(s, 2, 10, QLatin1Char('0')).toLatin1();
    slotLabels[s] = Place(new QLabel(this), name.constData(), at.x(), at.y(), 45, 45);
    slotLabels[s]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  BitBtn_P1 = MakeButton(this, "BitBtn_P1", 962, 591, 25, 25, QString());
  BitBtn_P1->setIcon(PrinterIcon());
  BitBtn_P1->setIconSize(QSize(17, 17));
  BitBtn_P1->setToolTip(QStringLiteral("Print this tree"));
  kf::Connect(BitBtn_P1, &QPushButton::clicked, this, [this] { BitBtn_P1Click(); });
}

void TForm15::FormShow() {
  // The drawing is loaded once and kept; after a failed load the pixmap is still null, so the next
  // show tries again.
  if (Image9->pixmap().isNull()) {
    QImage tree;
    if (LoadJpegFile(PS.settings.ProgramDir + QStringLiteral("PhotoTree.jpg"), tree)) Image9->setPixmap(QPixmap::fromImage(tree));
  }
  QString rootGiven, rootSurname, rootBirth, rootPicture;
  places = AncestorSlots();
  if (PS.database.DatabaseOpen && DM) {
    db::Query& list = DM->PersonList();
    if (list.Active() && !list.IsEmpty()) {
      rootGiven = Text(list, "Given");
      rootSurname = Text(list, "Surname");
      rootBirth = Text(list, "Birth_date");
      rootPicture = Text(list, "File_objet");
    }
    AncestorChartDatabase lookups(DM->PersonLookup(), DM->FamilyLookup());
    // Family 15 supplies Sosa 30 and 31, the last two slots.
    LoadAncestors(lookups, PS.pedigree.CurrentPersonFamc, places, 15);
  }
  setWindowTitle(rootGiven + QStringLiteral("  ") + rootSurname);
  const QString fallback = PS.settings.ProgramDir + QStringLiteral("Crypte.bmp");
  // The root comes first and the loop adds 2 to 31 in order, so Sosa s stands at index s - 1 here
  // and in the frames.
  std::vector<PhotoTreePerson> persons{{rootPicture, rootGiven, rootSurname, rootBirth}};
  for (int s = 2; s <= kPhotoTreeSlots; ++s) {
    const AncestorSlot& a = places[s];
    persons.push_back({a.File_objet, a.Given, a.Surname, a.Birth_date});
  }
  const std::vector<PhotoTreeFrame> frames = MakePhotoTreeFrames(persons, fallback);
  for (int s = 1; s <= kPhotoTreeSlots; ++s) {
    const PhotoTreeFrame& frame = frames[size_t(s - 1)];
    // Pixmaps are made here, on the window's thread, while the workers handle only QImage. A null
    // frame sets a null pixmap, which removes the picture of the person shown before.
    slotLabels[s]->setPixmap(frame.image.isNull() ? QPixmap() : QPixmap::fromImage(frame.image));
    slotLabels[s]->setToolTip(PlainToolTip(frame.hint));
  }
}

void TForm15::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show that comes from the window system keeps the pictures already loaded.
  if (!event->spontaneous()) FormShow();
}

// At the starting size of 992 x 621 this gives (962, 591), the place set in the constructor.
void TForm15::FormResize() { BitBtn_P1->move(width() - 30, height() - 30); }

void TForm15::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only the label grows: its picture is not scaled and stays at the top left, in line with the
  // fixed slots.
  Image9->resize(size());
  FormResize();
}

QImage TForm15::WindowImage() {
  const bool shown = BitBtn_P1->isVisible();
  // render draws child widgets too, so the button is hidden for the picture and put back only if
  // it was visible.
  BitBtn_P1->hide();
  QImage image(size(), QImage::Format_RGB32);
  // A new QImage has undefined pixels until it is filled.
  image.fill(palette().color(QPalette::Window));
  render(&image);
  if (shown) BitBtn_P1->show();
  return image;
}

void TForm15::BitBtn_P1Click() {
  if (ChartBusy() || !print::RequirePrinter(PS.French())) return;
  ChartBusyScope busy(this);
  // Taken before the job starts, so the picture is complete when printing begins.
  const QImage image = WindowImage();
  // The orientation the last print set stays: this window sets none of its own. Its caption names its
  // person, and so the PDF file.
  auto job = print::StartPrint({print::LastOrientation(), windowTitle(), windowTitle(), PS.French()});
  // Without a job there is nothing to draw or end.
  if (!job) return;
  print::DrawTopLeft(job->Painter(), QPoint(0, 0), image, job->Resolution());
  QString error;
  if (!job->End(&error)) print::ReportPrintFailure(PS.French(), error);
}

}  // namespace kf
