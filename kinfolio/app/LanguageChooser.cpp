#include "kinfolio/app/LanguageChooser.h"

#include <QAbstractItemView>
#include <QFile>

#include "kinfolio/app/CardBackground.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Settings.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowHints.h"

namespace kf {

TForm17* Form17 = nullptr;

namespace {

// The language box: its list drops down under the box as the screen shows it. The place Qt holds
// for the frameless chooser can still be the one from before the window manager placed it (at the
// first start, on a busy machine); the X server's place of the window is the true one, so the list
// goes by that.
class LanguageBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override {
    QComboBox::showPopup();
    const std::optional<QPoint> server = ServerPosition(window());
    QWidget* list = view() ? view()->window() : nullptr;
    if (!server || !list || list == window()) return;
    const QPoint off = *server - window()->mapToGlobal(QPoint(0, 0));
    if (!off.isNull()) list->move(list->pos() + off);
  }
};

}  // namespace

TForm17::TForm17(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form17", QStringLiteral("Language"), 500, 300, Qt::Dialog | Qt::FramelessWindowHint);
  // A rounded yellow card with a blue frame.
  Image_Fond = MakeCardBackground(this, "Image_Fond",
                                  {QRectF(4, 4, 485, 292), 40, QColor(40, 60, 160), 4, QColor(248, 249, 145)});
  const QString labelStyle = QStringLiteral("background-color: rgb(248, 249, 145); font-weight: bold; font-size: 16px;");
  Label_Langue = MakeLabel(this, "Label_Langue", 120, 69, QStringLiteral("Choose your language"));
  Label_Langue->setStyleSheet(labelStyle);
  ComboBox1 = Place(new LanguageBox(this), "ComboBox1", 192, 138, 112, 24);
  ComboBox1->addItems({QStringLiteral("English"), QString::fromUtf8("Français")});
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
  BitBtn_Langue = MakeButton(this, "BitBtn_Langue", 219, 192, 66, 31, QStringLiteral("OK"));
  BitBtn_Langue->setLayoutDirection(Qt::RightToLeft);
  BitBtn_Langue->setEnabled(false);
  Label_Langue2 = MakeLabel(this, "Label_Langue2", 108, 96, QStringLiteral("Choisissez votre langue"));
  Label_Langue2->setStyleSheet(labelStyle);
  Label_Langue3 = MakeLabel(this, "Label_Langue3", 186, 36, QStringLiteral("Kinfolio"));
  Label_Langue3->setStyleSheet(QStringLiteral(
      "background-color: rgb(248, 249, 145); font-weight: bold; text-decoration: underline; color: blue;"));

  for (QLabel* l : {Label_Langue, Label_Langue2, Label_Langue3}) FitLabel(l);
  kf::Connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, &TForm17::ComboBox1Select);
  kf::Connect(BitBtn_Langue, &QPushButton::clicked, this, &TForm17::BitBtn_LangueClick);
  PreselectSystemLanguage();
}

char SystemLanguageCode() {
  // The variables in the order the C library reads them for messages; the first one set decides.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) continue;
    const bool french = value.startsWith(QLatin1String("fr")) &&
                        (value.size() == 2 || QStringLiteral("_.@").contains(value.at(2)));
    return french ? 'F' : 'E';
  }
  return 'E';
}

void TForm17::ShowBothLanguagesPrompts() {
  Label_Langue->setText(QStringLiteral("    Choose your language"));
  Label_Langue2->setText(QStringLiteral("Choisissez votre langue"));
  FitLabel(Label_Langue);
  FitLabel(Label_Langue2);
}

void TForm17::PreselectSystemLanguage() {
  ComboBox1->setCurrentIndex(SystemLanguageCode() == 'F' ? 1 : 0);
  ComboBox1Select();
}

void TForm17::ComboBox1Select() { BitBtn_Langue->setEnabled(true); }

void TForm17::BitBtn_LangueClick() {
  // The settings file is only patched, never created here.
  if (QFile probe(PS.settings.ConfigFilePath); !probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
    Dialogs().Error(QStringLiteral("Cannot open file \"Kinfolio.conf\" for reading"));
  } else {
    probe.close();
    PS.settings.LanguageCode = ComboBox1->currentText().startsWith(QLatin1Char('F')) ? 'F' : 'E';
    WriteConfigField({ConfigField::LanguageCode}, false);
  }
  done(1);
}

}  // namespace kf
