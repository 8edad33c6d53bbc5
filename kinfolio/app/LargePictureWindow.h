// Large picture of the current person, shown by the pedigree page and hidden by the editor tabs.
#pragma once
#include <QDialog>
#include <QImage>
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
  // The picture shown: it fills the client area with its proportions kept, at every show and resize
  // (a null image empties the window).
  void SetPicture(const QImage& image);

  QLabel* Image7;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FitPicture();
  QImage picture_;
};

extern TForm14* Form14;

}  // namespace kf
