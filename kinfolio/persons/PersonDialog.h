// Add or modify a person: the fields of the current row of the person list, the father and mother
// picked from the persons of the database, the identity picture, and the save and cancel of the edit.
#pragma once
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

#include "kinfolio/app/EditMode.h"
#include "kinfolio/persons/ParentCandidates.h"
#include "platform/dbaware/DataControls.h"

namespace kf {

class PersonPickerList;

// A parent picker: shows one person's text and fills its list just before it drops down. Each item
// carries the person's id as its data; the text is for the eye only.
class PersonPicker : public QComboBox {
  Q_OBJECT
 public:
  struct Person {
    QString surname, given;
    int id = 0;
  };
  explicit PersonPicker(QWidget* parent = nullptr);
  std::function<void()> aboutToDrop;
  void showPopup() override;
  // Replaces the whole list at once: each person as PersonPickerText shows it, then `last` (id 0).
  // The texts are made when the list shows them. No item is current afterwards; the shown text stays.
  void SetPersons(std::vector<Person> persons, bool french, const QString& last);
  // The same list in another language: only the texts change.
  void SetLanguage(bool french, const QString& last);
  // The version of the persons' table the list was read from (0: none): while it stands, the list
  // is the same and needs no new reading.
  quint64 ReadFrom() const { return readFrom_; }
  void SetReadFrom(quint64 version) { readFrom_ = version; }

 private:
  PersonPickerList* list_;
  quint64 readFrom_ = 0;
};

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);

  // Handlers.
  void FormShow();
  void FormHide();
  void ComboBox3DropDown();  // the fathers: every person whose sex is not "F"
  void ComboBox4DropDown();  // the mothers: every person whose sex is not "M"
  void ComboBox3Select();
  void ComboBox4Select();
  void BitBtn3Click();  // "Today"
  void BitBtn4Click();  // choose the identity picture
  void DBComboBox1Change();
  void BitBtn1Click();  // Validation
  void BitBtn2Click();  // Cancel

 public slots:
  // Escape and the window manager's close box: the same as Cancel.
  void reject() override;

 public:
  // What the dialog does with the person list's row; the Modify and Create buttons set it before
  // showing the dialog.
  void SetEditMode(EditMode mode) { editMode_ = mode; }
  EditMode CurrentEditMode() const { return editMode_; }

  // The sex box coloured by a sex ("M", "F", "?"); any other text leaves the colour as it is.
  void ColourSexBox(const QString& sex);
  // The sex box and the note memo in the window colour, as for a new person.
  void ColourForNewPerson();

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label13, *Label14, *Label15, *Label16, *Label17;
  QLabel *Label21, *Label22, *Label23, *Label24, *Label25, *Label26, *Label27, *Label28, *Label29, *Label30,
      *Label31, *Label32;
  DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit13, *DBEdit14, *DBEdit15, *DBEdit16, *DBEdit17,
      *DBEdit21;
  DBEdit *DBEdit22, *DBEdit23, *DBEdit24, *DBEdit25;  // ids: person, own family, father, mother
  DBEdit* DBEdit6;                                    // caption of the picture
  DBComboBox* DBComboBox1;
  DBMemo* DBMemo1;
  PersonPicker *ComboBox3, *ComboBox4;  // father, mother
  QLineEdit *RichEdit1, *RichEdit2;     // the father's and the mother's own families
  QLineEdit* Edit1;                     // picture file
  QPushButton *BitBtn1, *BitBtn2;       // validation, cancel
  QPushButton *BitBtn3, *BitBtn4;       // today, picture file

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FillParentList(PersonPicker* box, bool fathers);
  void PickParent(PersonPicker* box, const char* field, int index);
  void ShowParent(PersonPicker* box, const char* field);
  void BindFields();
  void ShowSexOfRow();
  void CloseDialog();

  EditMode editMode_ = EditMode::None;
  int newPersonId_ = 0;  // the person added when the dialog was shown for a new one
  QString shownSurname_;  // the surname of the row when the dialog was shown
  bool saving_ = false;
  ParentCandidates fathers_{QStringLiteral("F")}, mothers_{QStringLiteral("M")};
  // Starts making the pickers' lists a moment after the dialog shows (PrepareParentLists).
  QTimer prepareLists_;
  void PrepareParentLists();
};

// The change date that "Today" writes: day without leading zero, month code, four-digit year.
QString TodayChangeDate(const QDate& today);

extern TForm3* Form3;

}  // namespace kf
