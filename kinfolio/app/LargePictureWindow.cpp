#include "kinfolio/app/LargePictureWindow.h"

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

void TForm14::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Image7->setGeometry(rect());
}

}  // namespace kf
