/*
 * Lays out sheets as lists of texts and rules per page, in device-independent units, and draws
 * such pages on a print job in a separate step. A small writer collects the items on its last page
 * and opens new pages as rows run out of room; both layouts go through it. The caller is expected
 * to take the page height from the job first, lay out with it and then draw on that job, since
 * drawing only scales and does not break pages again.
 */
#include "kinfolio/publish/PrintedSheets.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <functional>

#include "platform/print/Print.h"

namespace kf {

// Gives the texts in the order they were laid out. Empty cells are not stored by the writer, so
// the result can be shorter than the table and its indexes need not match the row numbers.
QStringList SheetPage::TextsAt(int x) const {
  QStringList out;
  for (const SheetText& t : texts)
    if (t.x == x) out << t.text;
  return out;
}

int SheetPage::YOf(const QString& text) const {
  for (const SheetText& t : texts)
    if (t.text == text) return t.y;
  return -1;
}

namespace {

// The top of a page that continues a table or the note.
constexpr int kContinuedTop = 20;

// Texts are printed on one line: line breaks become blanks.
QString OneLine(QString text) {
  for (QChar& c : text)
    if (c == u'\r' || c == u'\n') c = u' ';
  return text;
}

// One table column: its left edge in sheet units and its head in French and English, as UTF-8.
struct Column {
  int x;
  const char* fr;
  const char* en;
};

// Items go to the last page only; once a new page has begun, the earlier ones are finished.
class SheetWriter {
 public:
  // The first page exists from the start, so back() is valid at once and even empty data gives one
  // page.
  explicit SheetWriter(int pageHeight) : height_(pageHeight) { out_.pages.push_back({}); }

  void Text(int x, int y, const QString& text) {
    if (!text.isEmpty()) out_.pages.back().texts.push_back({x, y, OneLine(text)});
  }
  void Rule(int y, int width) { out_.pages.back().rules.push_back({y, width}); }
  void NewPage() { out_.pages.push_back({}); }
  // Whether a row drawn at y stays on the page.
  bool Fits(int y) const { return y + kSheetRowStep <= height_; }

  // A table from its top: thick rule, heads, thin rule, then one row every 60 units; a row that does
  // not fit starts a new page with the heads again. Returns the top of what follows the table.
  int Table(int top, const Column* columns, int columnCount, const QVector<QStringList>& rows, bool french,
            const std::function<bool(const QStringList&, int)>& shown = {}) {
    // Returns the top of the first row. From a top of 20 the heads stand at 80, the thin rule at
    // 140 and the first row at 200.
    auto heads = [&](int y) {
      Rule(y, 6);
      for (int c = 0; c < columnCount; ++c)
        Text(columns[c].x, y + kSheetRowStep, QString::fromUtf8(french ? columns[c].fr : columns[c].en));
      Rule(y + 2 * kSheetRowStep, 1);
      return y + 3 * kSheetRowStep;
    };
    // The thick rule, the heads and the thin rule must stay together, so the table starts on a new
    // page unless 180 units are left.
    if (!Fits(top + 2 * kSheetRowStep)) {
      NewPage();
      top = kContinuedTop;
    }
    int y = heads(top);
    for (const QStringList& row : rows) {
      // The row is drawn after the new heads without a second test, so a very low page still takes
      // one row and the loop moves on.
      if (!Fits(y)) {
        NewPage();
        y = heads(kContinuedTop);
      }
      // A row shorter than the table leaves its last columns empty, and surplus cells are ignored.
      for (int c = 0; c < columnCount && c < row.size(); ++c)
        if (!shown || shown(row, c)) Text(columns[c].x, y, row[c]);
      y += kSheetRowStep;
    }
    // The next table starts at this y, and its thick rule also closes this table.
    return y;
  }

  // The closing thick rule of the last table.
  void ClosingRule(int y) {
    // A rule needs no row height, so it may stand lower than Fits would allow, just not at or
    // below the page's end.
    if (y >= height_) {
      NewPage();
      y = kContinuedTop;
    }
    Rule(y, 6);
  }

  // Moves the pages out, leaving the writer without a usable last page: call it last.
  SheetPages Take() { return std::move(out_); }

 private:
  int height_;
  SheetPages out_;
};

// Entry k labels value k of the identity block, so both languages and the data must keep the same
// order.
const char* const kLabelsFr[28] = {
    "ID personne : ",     "Nom : ",           "Prénom : ",         "Préfixe : ",          "Suffixe : ",
    "Surnom : ",          "Sexe : ",          "Date naissance : ", "Lieu naissance : ",   "Date décés : ",
    "Lieu décés : ",      "Date inhumation : ", "Lieu inhumation : ", "Afn : ",            "Ssn : ",
    "Référence : ",       "Famille : ",       "Date modification : ", "Description : ",   "Résidence : ",
    "Date de résidence : ", "Lieu de résidence : ", "Source : ",       "Type objet : ",      "Photo d'identité : ",
    "Libellé photo : ",   "ID père : ",       "ID mère : "};
const char* const kLabelsEn[28] = {
    "Person id : ",   "Surname : ",        "Given : ",          "Prefix : ",        "Suffix : ",
    "Nickname : ",    "Sex : ",            "Birth date : ",     "Birth place : ",   "Death date : ",
    "Death place : ", "Burial date : ",    "Burial place : ",   "Afn : ",           "Ssn : ",
    "Reference : ",   "Famc : ",           "Change date : ",    "Description : ",   "Residence : ",
    "Residence date : ", "Residence place : ", "Source : ",     "Form object : ",   "Identity picture : ",
    "Caption picture : ", "Father id : ",  "Mother id : "};

// Events: the cells of the pedigree's grid that are printed, in column order of the sheet.
const Column kEventColumns[] = {{50, "EVÉNEMENT", "EVENT"}, {350, "CONJOINT", "SPOUSE"}, {950, "ID", "ID"},
                                {1050, "DATE", "DATE"},     {1450, "LIEU", "PLACE"},    {2150, "SOURCE", "SOURCE"}};
const Column kChildColumns[] = {{50, "ENFANT", "CHILD"},      {350, "SEXE", "SEX"},   {500, "NAISSANCE", "BIRTH"},
                                {900, "LIEU", "PLACE"},       {1600, "DÉCES", "DEATH"}, {2000, "LIEU", "PLACE"}};
const Column kMediaColumns[] = {{50, "MULTIMEDIA", "MULTIMEDIA"}, {350, "FICHIER", "FILE NAME"},
                                {1100, "TITRE", "TITLE"},         {1500, "NOTE", "NOTE"}};

const Column kSourceColumns[] = {{50, "ID source", "Source id"},     {250, "Auteur", "Author"},
                                 {550, "Publication", "Publication"}, {850, "Conservatoire", "Repository"},
                                 {1150, "Texte", "Text"},             {1550, "Abréviation", "Abbreviation"},
                                 {1850, "Titre", "Title"}};
const Column kRepositoryColumns[] = {{50, "ID conservatoire", "Repository id"}, {350, "Nom", "Name"},
                                     {1050, "Adresse", "Address"},             {1950, "Téléphone", "Phone"}};

bool HasName(const QString& partner) { return !partner.trimmed().isEmpty(); }

}  // namespace

QStringList PersonSheetLabels(bool french) {
  QStringList out;
  for (const char* l : french ? kLabelsFr : kLabelsEn) out << QString::fromUtf8(l);
  return out;
}

SheetPages LayOutPersonSheet(const PersonSheetData& data, bool french, int pageHeight) {
  SheetWriter w(pageHeight);
  const QStringList labels = PersonSheetLabels(french);
  // Row k stands at 20 + 60k, the last one at 1640. The block is not tested against the page
  // height, so the page must be at least 1820 high to hold it and the first line of the note.
  for (int k = 0; k < 28; ++k) {
    const int y = 20 + kSheetRowStep * k;
    w.Text(50, y, labels[k]);
    w.Text(380, y, k < data.identity.size() ? data.identity[k] : QString());
  }
  // These two heights are rows 26 and 27, the father's and mother's ids: 20 + 60 * 26 = 1580. The
  // names stand to the right of the ids.
  w.Text(600, 1580, data.fatherName);
  w.Text(600, 1640, data.motherName);
  w.Rule(1700, 1);

  w.Text(50, 1760, QStringLiteral("Note : "));
  // The note in pieces of 100 characters, line breaks made blanks first.
  const QString note = OneLine(data.note);
  int y = 1760;
  // The first piece shares the label's line. A note of 250 characters fills 1760, 1820 and 1880,
  // and the events table then starts at 2000; with an empty note it starts at 1820.
  for (int from = 0; from < note.size(); from += 100) {
    if (!w.Fits(y)) {
      w.NewPage();
      y = kContinuedTop;
    }
    w.Text(380, y, note.mid(from, 100));
    y += kSheetRowStep;
  }
  y += kSheetRowStep;  // one row step under the last piece (under the label for an empty note)

  // The events grid: its label, partner, other id, date, place and source cells.
  QVector<QStringList> events;
  for (const QStringList& r : data.events) {
    // Picks cells by their place in the grid and gives an empty text where a row is short. Cells 4
    // and 7, the note and the tag, are not printed.
    auto cell = [&](int c) { return c < r.size() ? r[c] : QString(); };
    events << QStringList{cell(0), cell(1), cell(6), cell(2), cell(3), cell(5)};
  }
  // A row without cells draws nothing, but Table still moves down 60 units for it.
  if (events.isEmpty()) events << QStringList();  // the grid keeps one empty row under its title
  // The test sees the reordered row, where 1 is the partner and 2 the id.
  y = w.Table(y, kEventColumns, 6, events, french, [](const QStringList& row, int c) {
    // The partner's id stands only beside a partner's name.
    return c != 2 || HasName(row.value(1));
  });
  y = w.Table(y, kChildColumns, 6, data.children, french);
  y = w.Table(y, kMediaColumns, 4, data.multimedia, french);
  w.ClosingRule(y);
  return w.Take();
}

SheetPages LayOutList(SheetList list, const QVector<QStringList>& rows, bool french, int pageHeight) {
  const Column* columns = list == SheetList::Sources ? kSourceColumns : kRepositoryColumns;
  // Must equal the length of the chosen column array, which the loops index without a further
  // check.
  const int count = list == SheetList::Sources ? 7 : 4;
  SheetWriter w(pageHeight);
  // Heads stand at the same place on each page of a list, with the first row at 220.
  auto heads = [&] {
    for (int c = 0; c < count; ++c) w.Text(columns[c].x, 80, QString::fromUtf8(french ? columns[c].fr : columns[c].en));
    w.Rule(160, 1);
    return 160 + kSheetRowStep;
  };
  int y = heads();
  for (const QStringList& row : rows) {
    // On a page 3300 high, rows stand from 220 to 3220, which makes 51 to a page.
    if (!w.Fits(y)) {
      w.NewPage();
      y = heads();
    }
    for (int c = 0; c < count && c < row.size(); ++c) w.Text(columns[c].x, y, row[c]);
    y += kSheetRowStep;
  }
  // With a height of 3280 and 51 rows, y ends exactly at 3280, so the closing rule moves to a new
  // page under repeated heads.
  if (y >= pageHeight) {
    w.NewPage();
    y = heads();
  }
  w.Rule(y, 6);
  return w.Take();
}

int SheetPageHeight(const print::PrintJob& job) {
  // Rounds down, so the layout is not taller than the printable area: 6600 dots at 600 per inch
  // give 3300. The product is formed in 64 bits, and max() prevents a division by zero.
  return int(qint64(job.PageRect().height()) * kSheetUnitsPerInch / std::max(1, job.Resolution()));
}

bool DrawSheetPages(const SheetPages& pages, print::PrintJob& job, QString* error) {
  QPainter& p = job.Painter();
  const double scale = double(job.Resolution()) / kSheetUnitsPerInch;
  QFont font(QStringLiteral("DejaVu Sans"));
  // 10 * 300 / 72 is 41.7, so the font is 42 units high and fits the row step of 60.
  font.setPixelSize(qRound(10.0 * kSheetUnitsPerInch / 72.0));  // 10 pt in sheet units
  for (int i = 0; i < pages.PageCount(); ++i) {
    // The job's first page is already open, so a new one is asked for only from the second on. On
    // refusal the job is aborted before returning, and error may be null.
    if (i > 0 && !job.NewPage()) {
      job.Abort();
      if (error) *error = QStringLiteral("The printer refused page %1.").arg(i + 1);
      return false;
    }
    // Saved and restored per page, as the scaling would otherwise multiply from page to page.
    p.save();
    p.scale(scale, scale);
    p.setFont(font);
    // Each text brings its own white ground, so a cell drawn later stays readable over the overrun
    // of its left neighbour. Rules are drawn first for the same reason.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.setBrush(Qt::white);
    const QFontMetricsF metrics(font, p.device());
    const SheetPage& page = pages.pages[i];
    for (const SheetRule& r : page.rules) {
      QPen pen(Qt::black);
      pen.setWidth(r.penWidth);
      p.setPen(pen);
      p.drawLine(kSheetRuleLeft, r.y, kSheetRuleRight, r.y);
    }
    p.setPen(Qt::black);
    // Sheet texts are placed by their top edge but drawText expects the base line, hence the added
    // ascent.
    for (const SheetText& t : page.texts) p.drawText(QPointF(t.x, t.y + metrics.ascent()), t.text);
    p.restore();
  }
  return job.End(error);
}

}  // namespace kf
