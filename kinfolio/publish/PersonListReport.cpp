/*
 * Defines the persons list as a report of four bands and lays it out over a set of rows. The
 * constructor fixes places, fonts, colours and field names once; the texts that depend on language
 * or main window are filled in by the band handlers at print time. Layout produces finished pages,
 * and the preview receives those pages, not the rows. Handlers and elements find each other by
 * name, so a renamed element must be renamed in both places.
 */
#include "kinfolio/publish/PersonListReport.h"

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/publish/ListReportParts.h"

namespace kf {

// Starts null, and the constructor does not set it.
TForm_Print_1* Form_Print_1 = nullptr;

using report::BandKind;
using report::ElementKind;
using namespace report_colours;

// The bands are built as locals and copied into QuickRep1 at the end, so changes to a local after
// that have no effect on the report.
TForm_Print_1::TForm_Print_1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form_Print_1"));
  QuickRep1.name = QStringLiteral("QuickRep1");
  const QColor text = WindowText();
  const report::ReportFont head = ReportFontOf(11, true), plain = ReportFontOf(), dates = ReportFontOf(10);

  report::ReportBand title{QStringLiteral("QRBand1"), BandKind::Title, 10.6, Qt::white, report::FrameNone, {}, {}};
  title.elements = {LabelElement("QRLabel1", 60.3, 2.6, 93.4, 6.1, ReportFontOf(14, true), text, Qt::white),
                    SysDataElement("QRSysData1", ElementKind::PrintDate, 155.6, 2.6)};
  // The handler captures this window, so a copy of the report definition must not be laid out
  // after the window is gone.
  title.beforePrint = [this](report::ReportBand& b, int row) { QRBand1BeforePrint(b, row); };

  // The heads stand over the detail columns by sharing their left edges. Birth and Death are 62.7
  // wide because each covers two detail fields, date and place: 58.2 + 62.7 = 81.5 + 39.4 = 120.9.
  report::ReportBand header{QStringLiteral("QRBand2"), BandKind::ColumnHeader, 10.6, kYellow,
                            report::FrameTop | report::FrameBottom | report::FrameLeft | report::FrameRight, {}, {}};
  header.elements = {LabelElement("QRLabel2", 1.1, 0.0, 22.5, 5.3, head, text, kYellow),
                     LabelElement("QRLabel3", 24.3, 0.0, 21.4, 5.3, head, text, kYellow),
                     LabelElement("QRLabel4", 46.6, 0.0, 9.8, 5.3, head, text, kYellow),
                     LabelElement("QRLabel5", 58.2, 0.0, 62.7, 5.3, head, kBlue, kYellow),
                     LabelElement("QRLabel6", 58.2, 4.8, 62.7, 5.3, head, kMaroon, kYellow),
                     LabelElement("QRLabel7", 121.7, 0.0, 39.4, 5.3, head, text, kYellow),
                     LabelElement("QRLabel8", 121.7, 4.8, 39.4, 5.3, head, text, kYellow),
                     LabelElement("QRLabel9", 161.9, 0.0, 26.7, 5.3, head, text, kYellow),
                     LabelElement("QRLabel10", 161.9, 4.8, 26.7, 5.3, head, text, kYellow)};
  header.beforePrint = [this](report::ReportBand& b, int row) { QRBand2BeforePrint(b, row); };

  // One person takes two lines in the band: the lower fields start at 5.8 and end at 10.3, just
  // inside the height of 10.6. The second argument of each element is the field name in the rows.
  report::ReportBand detail{QStringLiteral("QRBand3"), BandKind::Detail, 10.6, Qt::white,
                            report::FrameBottom | report::FrameLeft | report::FrameRight, {}, {}};
  detail.elements = {DataElement("QRDBText1", "Given", 1.1, 0.5, 22.5, 4.5, plain, text),
                     DataElement("QRDBText2", "Surname", 24.3, 0.5, 21.4, 4.5, plain, text),
                     DataElement("QRDBText3", "Sex", 46.6, 0.0, 10.8, 4.5, plain, text),
                     DataElement("QRDBText4", "Birth_date", 58.2, 0.5, 22.5, 4.5, dates, kBlue),
                     DataElement("QRDBText5", "Death_date", 58.2, 5.8, 22.5, 4.5, dates, kMaroon),
                     DataElement("QRDBText6", "Birth_place", 81.5, 0.5, 39.4, 4.5, dates, kBlue),
                     DataElement("QRDBText7", "Death_place", 81.5, 5.8, 39.4, 4.5, dates, kMaroon),
                     DataElement("QRDBText8", "Residence", 121.7, 0.5, 39.4, 4.5, plain, text),
                     DataElement("QRDBText9", "Description", 121.7, 5.8, 39.4, 4.5, plain, text),
                     DataElement("QRDBText10", "Ssn", 161.9, 0.5, 26.7, 4.5, plain, text),
                     DataElement("QRDBText11", "Afn", 161.9, 5.8, 26.7, 4.5, plain, text)};

  report::ReportBand footer{QStringLiteral("QRBand4"), BandKind::PageFooter, 10.6, Qt::white, report::FrameNone, {}, {}};
  footer.elements = {SysDataElement("QRSysData2", ElementKind::PageNumber, 87.8, 4.8)};

  QuickRep1.bands = {title, header, detail, footer};
}

// The caption is read here rather than in the constructor, so the title follows a caption that has
// changed since. A band without this element is left as it is.
void TForm_Print_1::QRBand1BeforePrint(report::ReportBand& Sender, int) {
  if (report::ReportElement* e = Sender.Element(QStringLiteral("QRLabel1"))) e->text = MainWindowCaption();
}

void TForm_Print_1::QRBand2BeforePrint(report::ReportBand& Sender, int) {
  static const char* const heads[][3] = {
      {"QRLabel2", "Prénom", "Given"},       {"QRLabel3", "Patronyme", "Surname"},
      {"QRLabel4", "Sexe", "Sex"},           {"QRLabel5", "Naissance", "Birth"},
      {"QRLabel6", "Décés", "Death"},        {"QRLabel7", "Résidence", "Residence"},
      {"QRLabel8", "Description", "Description"}, {"QRLabel9", "N° Sécurité Soc", "Ssn"},
      {"QRLabel10", "Afn", "Afn"}};
  // The language is asked for at each printing of the band, so a switch takes effect without
  // rebuilding the report.
  const bool french = PS.French();
  for (const auto& h : heads)
    if (report::ReportElement* e = Sender.Element(QLatin1String(h[0]))) e->text = QString::fromUtf8(french ? h[1] : h[2]);
}

// The print date is taken once per layout, so the pages of one report cannot differ in it even
// around midnight.
report::ReportPages TForm_Print_1::LayOutReport(report::ReportData& rows) {
  return report::LayOut(QuickRep1, rows, {PrintDateText()});
}

// Needs DM to be set; Preview tests that before it calls this.
report::ReportPages TForm_Print_1::LayOutReport() {
  report::DataSetRows rows(DM->PersonSearch());
  return LayOutReport(rows);
}

// The layout is complete before the preview opens, so later changes to the search result do not
// alter the pages shown. The proposed file name follows the language.
void TForm_Print_1::Preview() {
  if (!DM) return;
  PreviewReportPages(LayOutReport(), QuickRep1.name, Tr("Personnes", "Persons"));
}

}  // namespace kf
