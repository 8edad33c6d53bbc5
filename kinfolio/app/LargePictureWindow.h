// Large picture of the current person, shown by the pedigree page and hidden by the editor tabs.
#pragma once
#include <QDialog>
#include <QLabel>

namespace kf {

class TForm14 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm14(QWidget* parent = nullptr);
  // A double click on the picture hides the window.
  void Image7DblClick();
  // What the editor tabs do when they are shown: the caption emptied, the window hidden (the
  // picture stays for the next time the pedigree page shows it).
  void HideForEditorTab();

  QLabel* Image7;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

extern TForm14* Form14;

}  // namespace kf
