/*
 * Defines the printed list of events and lays it out over the rows of an event search. The
 * constructor describes the bands and their elements once; texts that depend on the language, the
 * main window or the row are filled in by the before-print handlers during layout. LayOutReport
 * therefore sets rows_ and the two field indexes before it calls report::LayOut. Preview passes
 * the finished pages to the shared preview window.
 */
#include "kinfolio/publish/EventListReport.h"

#include <QScopedValueRollback>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/EventTypes.h"
#include "kinfolio/publish/ListReportParts.h"

namespace kf {

TForm_Print_2* Form_Print_2 = nullptr;

using report::BandKind;
using report::ElementKind;
using namespace report_colours;

// An empty result from EventLabel means there is no wording for the tag, and the raw tag then
// stands in, so an unknown event still prints something.
QString EventReportLabel(const QString& tag, bool french) {
  const QString label = EventLabel(tag, EventLabelUse::EventReport, french);
  return label.isEmpty() ? tag : label;
}

TForm_Print_2::TForm_Print_2(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form_Print_2"));
  QuickRep2.name = QStringLiteral("QuickRep2");
  const QColor text = WindowText();
  const report::ReportFont head = ReportFontOf(10, true), plain = ReportFontOf();

  report::ReportBand title{QStringLiteral("QRBand1"), BandKind::Title, 10.6, Qt::white, report::FrameNone, {}, {}};
  title.elements = {LabelElement("QRLabel1", 48.7, 2.6, 115.6, 6.1, ReportFontOf(14, true), text, Qt::white),
                    SysDataElement("QRSysData1", ElementKind::PrintDate, 166.2, 1.6)};
  // The handler captures this, so the band must not be used after the form is gone; the same holds
  // for the header and detail bands.
  title.beforePrint = [this](report::ReportBand& b, int row) { QRBand1BeforePrint(b, row); };

  report::ReportBand header{QStringLiteral("QRBand2"), BandKind::ColumnHeader, 8.2, kAqua,
                            report::FrameTop | report::FrameBottom | report::FrameLeft | report::FrameRight, {}, {}};
  header.elements = {LabelElement("QRLabel2", 1.1, 2.6, 16.1, 4.5, head, kRed, kAqua),
                     LabelElement("QRLabel3", 18.0, 2.6, 22.5, 4.5, head, text, kAqua),
                     LabelElement("QRLabel4", 41.3, 2.6, 24.6, 4.5, head, kBlue, kAqua),
                     LabelElement("QRLabel5", 66.7, 2.6, 34.1, 4.5, head, kMaroon, kAqua),
                     LabelElement("QRLabel6", 101.6, 2.6, 14.0, 4.5, head, text, kAqua),
                     LabelElement("QRLabel7", 117.5, 2.6, 16.1, 4.5, head, kRed, kAqua),
                     LabelElement("QRLabel8", 135.5, 2.6, 52.9, 4.5, head, text, kAqua)};
  header.beforePrint = [this](report::ReportBand& b, int row) { QRBand2BeforePrint(b, row); };

  report::ReportBand detail{QStringLiteral("QRBand3"), BandKind::Detail, 6.1, Qt::white,
                            report::FrameBottom | report::FrameLeft | report::FrameRight, {}, {}};
  // Each element repeats the left edge and width of its head in QRBand2, for example 41.3 and 24.6
  // for the date, so both bands must change together to keep the columns in line.
  detail.elements = {DataElement("QRDBText1", "Person_id", 1.1, 1.1, 16.1, 4.5, ReportFontOf(10, true), kRed),
                     LabelElement("QRLabel9", 18.0, 1.1, 22.5, 4.5, plain, text, Qt::white),
                     DataElement("QRDBText3", "Date_ev", 41.3, 1.1, 24.6, 4.5, plain, kBlue),
                     DataElement("QRDBText4", "Place", 66.7, 1.1, 34.1, 4.5, plain, kMaroon),
                     DataElement("QRDBText5", "Source", 101.6, 1.1, 14.0, 4.5, plain, text),
                     DataElement("QRDBText6", "Spouse", 117.5, 1.1, 16.1, 4.5, ReportFontOf(10, true), kRed),
                     DataElement("QRDBText7", "Libelle", 135.5, 1.1, 52.9, 4.5, plain, text)};
  detail.beforePrint = [this](report::ReportBand& b, int row) { QRBand3BeforePrint(b, row); };

  report::ReportBand footer{QStringLiteral("QRBand4"), BandKind::PageFooter, 10.6, Qt::white, report::FrameNone, {}, {}};
  footer.elements = {SysDataElement("QRSysData2", ElementKind::PageNumber, 77.3, 4.2)};

  QuickRep2.bands = {title, header, detail, footer};
}

void TForm_Print_2::QRBand1BeforePrint(report::ReportBand& Sender, int) {
  if (report::ReportElement* e = Sender.Element(QStringLiteral("QRLabel1"))) e->text = MainWindowCaption();
}

void TForm_Print_2::QRBand2BeforePrint(report::ReportBand& Sender, int) {
  static const char* const heads[][3] = {{"QRLabel2", "Personne", "Person"}, {"QRLabel3", "Evénement", "Event"},
                                         {"QRLabel4", "Date", "Date"},       {"QRLabel5", "Lieu", "Place"},
                                         {"QRLabel6", "Source", "Source"},   {"QRLabel7", "Epoux", "Spouse"},
                                         {"QRLabel8", "Libellé", "Text"}};
  // The language is read when the band is prepared, so a switch made after the form was built
  // still shows in the next report.
  const bool french = PS.French();
  for (const auto& h : heads)
    if (report::ReportElement* e = Sender.Element(QLatin1String(h[0]))) e->text = QString::fromUtf8(french ? h[1] : h[2]);
}

void TForm_Print_2::QRBand3BeforePrint(report::ReportBand& Sender, int row) {
  // rows_ is null outside a LayOutReport call; below, a field that was not found has index -1 and
  // reads as empty text.
  if (!rows_ || row < 0) return;
  const QString spouse = spouseField_ >= 0 ? rows_->Text(row, spouseField_) : QString();
  // toLongLong gives 0 for "0", empty or non-numeric text, which hides the spouse, while "12"
  // shows it. The flag is set both ways, so an earlier row's setting cannot carry over.
  if (report::ReportElement* e = Sender.Element(QStringLiteral("QRDBText6"))) e->enabled = spouse.toLongLong() != 0;
  const QString event = eventField_ >= 0 ? rows_->Text(row, eventField_) : QString();
  if (report::ReportElement* e = Sender.Element(QStringLiteral("QRLabel9"))) e->text = EventReportLabel(event, PS.French());
}

report::ReportPages TForm_Print_2::LayOutReport(report::ReportData& rows) {
  // The rollback puts rows_ back on every way out, so it does not keep pointing at the caller's
  // rows.
  const QScopedValueRollback<report::ReportData*> current(rows_, &rows);
  spouseField_ = rows.FieldIndex(QStringLiteral("Spouse"));
  eventField_ = rows.FieldIndex(QStringLiteral("Event"));
  return report::LayOut(QuickRep2, rows, {PrintDateText()});
}

// Uses DM without a test, so a caller must make sure it exists, as Preview does.
report::ReportPages TForm_Print_2::LayOutReport() {
  report::DataSetRows rows(DM->EventSearch());
  return LayOutReport(rows);
}

void TForm_Print_2::Preview() {
  if (!DM) return;
  PreviewReportPages(LayOutReport(), QuickRep2.name, Tr("Evénements", "Events"));
}

}  // namespace kf
