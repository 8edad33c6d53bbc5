/*
 * Fills the settings window from PS.settings each time it is shown and, on apply, carries the
 * edited values back. The constructor wires the buttons, the folder pickers and the typed language
 * text; nothing they change reaches the program state until BitBtn2Click gathers the controls into
 * a ConfigurationChoices and ApplyConfiguration accepts it. After that the main window, the
 * ancestor chart's title and the data module are brought in line. Cancelling only hides the
 * window, so the same object and its controls live on between two uses.
 */
#include "kinfolio/shell/ConfigurationDialog.h"

#include <QCoreApplication>

#include "kinfolio/charts/AncestorChartWindow.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "kinfolio/app/ChartCaption.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/shell/ToolbarCommands.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowHints.h"
#include "platform/system/Paths.h"

namespace kf {

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form9", QStringLiteral("Configuration    Kinfolio "), 709, 282,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // A dialog's title bar: its close box, Escape and Alt+F4 cancel as the Cancel button does.
  UseDialogTitleBar(this);
  Label1 = MakeLabel(this, "Label1", 16, 20, QStringLiteral("Language"));
  ComboBox1 = Place(new QComboBox(this), "ComboBox1", 190, 16, 130, 22);
  // The connection to lineEdit() further down needs this: QComboBox returns null there until the
  // box is editable.
  ComboBox1->setEditable(true);
  ComboBox1->addItems({QStringLiteral("English"), QString::fromUtf8("Français")});
  ComboBox1->setStyleSheet(QStringLiteral("font-weight: bold;"));
  CheckBox2 = MakeCheckBox(this, "CheckBox2", 350, 18, 190, QStringLiteral("Auto save"));
  CheckBox2->setLayoutDirection(Qt::RightToLeft);
  // Only a starting value: AutoSaveTicked would report true until ShowAutoSave or FormShow sets
  // this box.
  CheckBox2->setChecked(true);
  CheckBox1 = MakeCheckBox(this, "CheckBox1", 560, 18, 100, QStringLiteral("Skin"));
  CheckBox1->setLayoutDirection(Qt::RightToLeft);
  CheckBox1->setChecked(true);

  Label2 = MakeLabel(this, "Label2", 16, 68, QStringLiteral("Directory for databases"));
  Edit1 = MakeEdit(this, "Edit1", 190, 64, 485);
  BitBtn3 = MakeButton(this, "BitBtn3", 679, 64, 22, 21, QStringLiteral("..."));
  Label5 = MakeLabel(this, "Label5", 16, 108, QStringLiteral("Directory for Excel files"));
  Edit2 = MakeEdit(this, "Edit2", 190, 104, 485);
  BitBtn4 = MakeButton(this, "BitBtn4", 679, 104, 22, 21, QStringLiteral("..."));
  Label4 = MakeLabel(this, "Label4", 16, 148, QStringLiteral("Directory for Gedcom files"));
  Edit3 = MakeEdit(this, "Edit3", 190, 144, 485);
  BitBtn5 = MakeButton(this, "BitBtn5", 679, 144, 22, 21, QStringLiteral("..."));
  for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn5}) b->setToolTip(QStringLiteral("Choose a directory"));

  BitBtn1 = MakeButton(this, "BitBtn1", 190, 220, 150, 34, QStringLiteral("Cancel"));
  BitBtn2 = MakeButton(this, "BitBtn2", 360, 220, 150, 34, QStringLiteral("Validation"));
  BitBtn2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  setTabOrder(BitBtn1, BitBtn2);

  // Only what the user types is checked; choosing an item from the list is always accepted.
  kf::Connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBox1Change(); });
  kf::Connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  kf::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  kf::Connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  kf::Connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  kf::Connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
}

void TForm9::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Reads back the settings in use, which drops whatever was typed before an earlier cancel.
void TForm9::FormShow() {
  // setEditText emits no textEdited, so filling the box here does not run ComboBox1Change.
  ComboBox1->setEditText(Tr("Français", "English"));
  Edit1->setText(PS.settings.DatabasesDir);
  Edit2->setText(PS.settings.ExcelDir);
  Edit3->setText(PS.settings.GedcomDir);
  CheckBox1->setChecked(PS.settings.SkinOn);
  CheckBox2->setChecked(PS.settings.AutoSaveEnabled);
}

void TForm9::ComboBox1Change() {
  if (IsLanguageItem(ComboBox1->currentText())) return;
  ShowLanguageItemMessage();
  ComboBox1->setEditText(QString());
}

void TForm9::BitBtn1Click() { hide(); }

// Changes the box alone, not PS.settings.AutoSaveEnabled, from which the next FormShow fills it
// again.
void TForm9::ShowAutoSave(bool on) { CheckBox2->setChecked(on); }

bool TForm9::AutoSaveTicked() const { return CheckBox2->isChecked(); }

// Replaces QDialog::reject without calling it: the window is hidden, but no result code is set and
// finished() is not emitted.
void TForm9::reject() { BitBtn1Click(); }

namespace {

// A cancelled choice returns nothing and leaves the text as it was. A chosen "C:/Data" goes into
// the box as "C:/Data/"; it takes effect only with the apply button.
void PickFolder(QLineEdit* edit) {
  const std::optional<QString> folder = Dialogs().ChooseFolder(QString(), edit->text());
  if (folder) edit->setText(WithTrailingSlash(*folder));
}

}  // namespace

void TForm9::BitBtn3Click() { PickFolder(Edit1); }
void TForm9::BitBtn4Click() { PickFolder(Edit2); }
void TForm9::BitBtn5Click() { PickFolder(Edit3); }

void TForm9::BitBtn2Click() {
  ConfigurationChoices c;
  c.language = ComboBox1->currentText();
  c.databasesDir = Edit1->text();
  c.excelDir = Edit2->text();
  c.gedcomDir = Edit3->text();
  c.skin = CheckBox1->isChecked();
  c.autoSave = CheckBox2->isChecked();
  if (!ApplyConfiguration(c)) return;  // a folder too long for the settings file: nothing changed
  // The folders as now in use (with their final "/").
  Edit1->setText(PS.settings.DatabasesDir);
  Edit2->setText(PS.settings.ExcelDir);
  Edit3->setText(PS.settings.GedcomDir);
  if (Form1) {
    Form1->SetSkinActive(PS.settings.SkinOn);
    Form1->ApplyLanguage();
  }
  // Lets the repaints caused by the new skin and language run before this window disappears.
  QCoreApplication::processEvents();
  hide();
  if (Form10) Form10->setWindowTitle(AncestorChartCaption());
  // While a database is open the datasets keep pointing at its folder.
  if (!PS.database.DatabaseOpen && DM) {
    // With no database open, every table and query is pointed at the new databases folder at once.
    // DM is null before CreateDataModule and after DestroyDataModule, hence the test above.
    for (db::Table* t : DM->AllTables())
      t->SetDatabaseName(PS.settings.DatabasesDir);
    for (db::Query* q : DM->AllQueries())
      q->SetDatabaseName(PS.settings.DatabasesDir);
  }
}

}  // namespace kf
