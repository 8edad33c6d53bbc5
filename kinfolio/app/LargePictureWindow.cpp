/*
 * Shows one picture scaled to fit a resizable tool window. SetPicture keeps the image at full
 * size, and FitPicture scales a fresh pixmap from it at each new picture, resize or show, so
 * repeated resizing does not build up blur.
 */
#include "kinfolio/app/LargePictureWindow.h"

#include <QPixmap>

#include "platform/forms/MouseHook.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form14", QString(), 400, 500, Qt::Tool | Qt::WindowMaximizeButtonHint);
  Image7 = Place(new QLabel(this), "Image7", 0, 0, 400, 500);
  Image7->setAlignment(Qt::AlignCenter);
  new MouseHook(Image7, {}, {}, [this](Qt::MouseButton, QPoint) { Image7DblClick(); });
}

void TForm14::Image7DblClick() { hide(); }

void TForm14::HideForEditorTab() {
  setWindowTitle(QString());
  hide();
}

void TForm14::SetPicture(const QImage& image) {
  picture_ = image;
  FitPicture();
}

void TForm14::FitPicture() {
  Image7->setGeometry(rect());
  if (picture_.isNull()) {
    Image7->clear();
    return;
  }
  // An 800 x 400 image in the 400 x 500 label becomes 400 x 200, centred.
  Image7->setPixmap(
      QPixmap::fromImage(picture_).scaled(Image7->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TForm14::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitPicture();
}

void TForm14::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitPicture();
}

}  // namespace kf
