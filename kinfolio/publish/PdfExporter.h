// The PDF export without windows: one A4 page per person, drawn on a PDF canvas from the rows of the
// publish data (heading, picture, logo, identity rows, marriages, children, note, footer).
#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include "kinfolio/app/common/CommandUser.h"
#include "kinfolio/publish/PublishData.h"
#include "platform/pdf/PdfCanvas.h"

namespace kf::publish {

inline constexpr float kPageWidth = 595, kPageHeight = 842, kBaseFontSize = 10;

struct PdfExportOptions {
  bool french = false;
  QString programDir;      // holds "Logo_Pdf.jpg"
  QString databaseFolder;  // relative picture names are taken from here
};

// What one page shows beyond the person's own row.
struct PdfPageRelatives {
  QString father, mother;  // the relative names, empty when there is no parent id
  struct Marriage {
    QString event, date, place, spouse;
  };
  std::vector<Marriage> marriages;  // at most 4
  std::vector<ChildRow> children;   // at most 6
};

// Each text of a page is cut to end before the start of the next column (or the frame), so that a
// long place never runs over the page or into its neighbour.
// The text shown for a relative: the surname in capitals, three blanks, the given name in small
// letters, a full stop (only A-Z and a-z change case).
QString PdfRelativeName(const PersonName& person);
// The note as the page shows it: its first 1000 characters, each line end as blanks.
QString PdfNote(const QString& note);

class PdfExporter {
 public:
  PdfExporter(PublishData& data, pdf::PdfCanvas& canvas, const PdfExportOptions& options);

  // The look-ups of one person: parents, up to four marriages or divorces with the partner's name
  // (the partner is the row's other person), up to six children of the first two families.
  PdfPageRelatives LookUp(const PdfPersonValues& person);
  // Draws one whole page (begun and ended here).
  void DrawPage(const PdfPersonValues& person, const PdfPageRelatives& relatives);

  // Characters drawn as "?" because the page fonts' encoding lacks them, since the start.
  int unmappable() const { return unmappable_; }

 private:
  QByteArray Text(const QString& text);
  // Draws the text from x, cut to the characters of the font size that end before `right` (the last
  // one kept as an ellipsis when the text is longer).
  void Show(const QString& text, float x, float y, float right, float size = kBaseFontSize);
  QString RelativeName(int personId);
  void DrawPicture(const PdfPersonValues& person);

  PublishData& data_;
  pdf::PdfCanvas& canvas_;
  PdfExportOptions options_;
  int unmappable_ = 0;
};

struct PdfExportRun {
  int pages = 0;
  int persons = 0;
  bool aborted = false;
  int unmappable = 0;
};

// Every person in surname and given-name order, one page each. Before each page the user sees the
// progress (the person's index in hundredths of the count) and is asked for a stop, and asked again
// after the page; a stop asked for ends the export there.
PdfExportRun ExportPersons(PublishData& data, pdf::PdfCanvas& canvas, const PdfExportOptions& options,
                           CommandUser& user);

}  // namespace kf::publish
