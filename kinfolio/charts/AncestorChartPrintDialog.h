// Print and image-file dialog of the ancestor chart.
#pragma once
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "platform/dbaware/RadioGroup.h"

namespace kf {

class TForm11 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm11(QWidget* parent = nullptr);

  // The title names the newly opened database.
  void DatabaseOpened();

  RadioGroup *RadioGroup4, *RadioGroup5;  // hidden, read by nothing
  RadioGroup* RadioGroup3;                 // print mode: text, current window, whole tree
  QPushButton* BitBtn1;                    // print
  QLabel* Label1;
  QFrame* Bevel1;
  RadioGroup* RadioGroup1;                 // image format: BMP series, one JPEG
  QPushButton* BitBtn3;                    // image files
  QLabel* Label2;
  QFrame* Bevel2;
  QPushButton* BitBtn2;                    // cancel
  QLabel* Label3;

  // The file name the image dialog proposes: the last one chosen.
  QString lastFileName;

  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();

  // The three print modes and the two image formats, as the buttons run them.
  void PrintText();
  void PrintCurrentWindow();
  void PrintWholeTree();
  void SaveJpeg();
  void SaveBmpSeries();

 private:
  // An image format of the chart: the file dialog's filter and suffix, the files a chosen name
  // stands for, the question when one of them exists, the writing of the strip into the i-th file
  // and the notice once all are written.
  struct ChartImageFormat {
    QString filter;
    QString suffix;
    std::function<QStringList(const QString& chosen)> files;
    std::function<QString(const QString& existing)> overwriteQuestion;
    std::function<bool(const QImage& strip, int index, const QString& path, QString* error)> write;
    std::function<QString(const QString& chosen)> doneNotice;
  };
  // Asks for the file name, then writes the whole strip in the format, and centres the chart again.
  void SaveChartImages(const ChartImageFormat& format);
};

extern TForm11* Form11;

}  // namespace kf
