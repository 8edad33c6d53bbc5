/*
 * Draws a run of persons as PDF pages: the data source hands over one person at a time, the
 * relatives are looked up, and one page is drawn from both. Page text passes through one routine
 * that turns it into single Windows-1252 bytes, cuts it to its column by counting fixed-width
 * glyphs and counts the characters it had to replace. Font and colour stay set on the canvas
 * between calls, so a drawing step must set its own first, and the size used for cutting must
 * match the font. As usual in PDF, y grows upward.
 */
#include "kinfolio/publish/PdfExporter.h"

#include "platform/image/PicturePath.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Cp1252.h"

namespace kf::publish {

namespace {

using pdf::PdfFont;

// Turns a colour part of 0 to 255 into the canvas's 0 to 1: K(250) is about 0.98.
constexpr float K(int k) { return float(k) / 255.0f; }

// Every glyph of the Courier fonts is 600/1000 of the font size wide.
constexpr float kAdvance = 0.6f;
// The right edge of the frames, and the room left before the next column.
constexpr float kFrameRight = 591, kGap = 4;
// The logo's place: its lower left corner, and the room up to the heading frame's right edge and to
// below the sex and id line (base line 785, descenders included).
constexpr struct {
  float x, y, width, height;
} kLogoFrame{380, 700, 583 - 380, 780 - 700};
// The ellipsis in Windows-1252: a single byte, so it takes the room of one character.
constexpr char kEllipsis = char(0x85);

}  // namespace

QString PdfRelativeName(const PersonName& person) {
  return AsciiUpper(person.surname) + QStringLiteral("   ") + AsciiLower(person.given) + u'.';
}

// Each replacement is one for one, so a CR LF pair gives two blanks and the length stays within
// 1000. DrawPage shows the first 360 of these characters.
QString PdfNote(const QString& note) {
  QString n = note.left(1000);
  n.replace(u'\r', u' ');
  n.replace(u'\n', u' ');
  return n;
}

// The data and the canvas are held by reference and must outlive the exporter; the options are
// copied.
PdfExporter::PdfExporter(PublishData& data, pdf::PdfCanvas& canvas, const PdfExportOptions& options)
    : data_(data), canvas_(canvas), options_(options) {}

// Gives one byte per drawn glyph, which is what lets Show measure a text by its byte count.
QByteArray PdfExporter::Text(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const int byte = Cp1252ByteOf(c.unicode());
    // The page fonts' encoding has no glyph for the five bytes Windows-1252 leaves undefined.
    if (byte < 0 || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) {
      // A surrogate pair is one character in two QChars: skipping the second half gives one "?"
      // and one count instead of two.
      if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
      out += '?';
      ++unmappable_;
    } else {
      out += char(byte);
    }
  }
  return out;
}

// Characters are converted before the cut, so replaced ones count as unmappable even where the cut
// then removes them.
void PdfExporter::Show(const QString& text, float x, float y, float right, float size) {
  QByteArray bytes = Text(text);
  // An identity value runs from 200 to 591: (591 - 4 - 200) / 6 = 64.5, so 64 characters fit and a
  // text of 70 shows 63 and the ellipsis. The 0.001 keeps float rounding from losing a character
  // when the division comes out whole.
  const int room = int((right - kGap - x) / (kAdvance * size) + 0.001f);
  if (bytes.size() > room) {
    // With no room at all the text becomes empty, without an ellipsis.
    bytes.truncate(qMax(0, room - 1));
    if (room > 0) bytes += kEllipsis;
  }
  canvas_.ShowXY(bytes, x, y);
}

// An id of zero or less means no relative and gives an empty text. An id for which no person is
// found still passes through PdfRelativeName and gives three blanks and a full stop.
QString PdfExporter::RelativeName(int personId) {
  if (personId <= 0) return {};
  return PdfRelativeName(data_.Person(personId).value_or(PersonName{}));
}

PdfPageRelatives PdfExporter::LookUp(const PdfPersonValues& person) {
  PdfPageRelatives r;
  r.father = RelativeName(person.fatherId);
  r.mother = RelativeName(person.motherId);
  bool isNumber = false;
  const int id = person.personId.toInt(&isNumber);
  // The person's id arrives as text. If it is no positive number, the page keeps the parents,
  // which have their own ids, but gets no marriages or children.
  if (!isNumber || id <= 0) return r;
  for (const MarriageEvent& e : data_.MarriageEvents(id)) {
    if (r.marriages.size() == 4) break;
    // The person may stand on either side of the row: for id 7, a row with person 3 and spouse 7
    // gives partner 3.
    const int partner = e.personId == id ? e.spouse : e.personId;
    r.marriages.push_back({e.event, e.date, e.place, RelativeName(partner)});
  }
  std::vector<int> families = data_.FamiliesOf(id);
  // The limits keep the first entries in the order the data returns them; the page has no room for
  // more.
  if (families.size() > 2) families.resize(2);
  if (!families.empty()) {
    r.children = data_.ChildrenOf(families);
    if (r.children.size() > 6) r.children.resize(6);
  }
  return r;
}

// Only an extension that comes back as exactly ".JPG" is opened as a picture; anything else, an
// empty name included, gets the frame with the text. That branch puts the font back to Courier at
// the end.
void PdfExporter::DrawPicture(const PdfPersonValues& p) {
  if (PictureExtension(p.fileObjet) == QStringLiteral(".JPG")) {
    const QString path = ExistingPicturePath(p.fileObjet, options_.databaseFolder);
    const int image = path.isEmpty() ? -1 : canvas_.OpenJpeg(path);
    // A file that is no usable picture leaves the place empty, without frame or text.
    if (image < 0) return;
    // The height is scaled to 130 units, the width following in proportion: a picture 650 high is
    // drawn at 0.2. The test below prevents a division by zero.
    const float h = float(int(canvas_.ImageHeight(image)));
    if (h < 1) return;
    canvas_.PlaceImage(image, 10, 640, 130.0f / h);
    return;
  }
  canvas_.Rect(10, 640, 130, 130);
  canvas_.Stroke();
  canvas_.SetFont(PdfFont::CourierOblique, kBaseFontSize);
  Show(options_.french ? QStringLiteral(" Pas de photo") : QStringLiteral("No identity picture"), 20, 705, 144);
  canvas_.SetFont(PdfFont::Courier, kBaseFontSize);
}

// Positions are fixed, and lists shorter than their table are filled with empty rows, so the
// layout is the same for each person. Both arguments must belong to the same person; nothing here
// checks it.
void PdfExporter::DrawPage(const PdfPersonValues& p, const PdfPageRelatives& r) {
  const bool fr = options_.french;
  const float big = kBaseFontSize + 2;
  canvas_.BeginPage(kPageWidth, kPageHeight);

  // Heading: name, frame, sex and id.
  canvas_.SetFont(PdfFont::CourierBold, big);
  canvas_.SetColor(0, 0, K(250));
  Show(p.surname + QStringLiteral("   ") + p.given, 10, 800, 8 + kPageWidth - 20, big);
  canvas_.SetColor(0, 0, 0);
  canvas_.Rect(8, 798, kPageWidth - 20, kBaseFontSize + 4);
  canvas_.Stroke();
  canvas_.SetColor(1, 0, 0);
  Show(p.sex, 10, 785, kPageWidth - 60, big);
  // The id ends inside the frame: a long one starts further left.
  const float idRight = 8 + kPageWidth - 20 + kGap;
  // At size 12 a character is 7.2 wide, and adding kGap to idRight cancels the gap Show takes off.
  // An id of 5 characters starts at 545, one of 6 at 583 - 43.2 = 539.8. From 27 characters on it
  // starts at 395 and Show cuts it.
  const float idX = qMin(kPageWidth - 50, idRight - kGap - kAdvance * big * float(p.personId.size()));
  Show(p.personId, qMax(kPageWidth - 200, idX), 785, idRight, big);
  canvas_.SetColor(0, 0, 0);
  canvas_.SetFont(PdfFont::Courier, kBaseFontSize);

  DrawPicture(p);
  // The logo fits its frame, right of the picture and under the sex and id line: a large one is drawn
  // smaller (never larger than its natural size), so that it never hides the id.
  const int logo = canvas_.OpenJpeg(options_.programDir + QStringLiteral("Logo_Pdf.jpg"));
  if (logo >= 0) {
    // The frame is 203 by 80, so a logo of 406 by 100 gets the smaller of 0.5 and 0.8. A size
    // under 1 is skipped, as it would spoil the division.
    const float w = canvas_.ImageWidth(logo), h = canvas_.ImageHeight(logo);
    if (w >= 1 && h >= 1)
      canvas_.PlaceImage(logo, kLogoFrame.x, kLogoFrame.y,
                         qMin(1.0f, qMin(kLogoFrame.width / w, kLogoFrame.height / h)));
  }

  // The identity rows.
  const struct {
    // The labels are UTF-8 in the source and are decoded when drawn.
    const char *fr, *en;
    QString value;
  } rows[] = {
      {"Date de naissance", "Birth date", p.birthDate},
      {"Lieu de naissance", "Birth place", p.birthPlace},
      {"Date de décés", "Death date", p.deathDate},
      {"Lieu de décés", "Death place", p.deathPlace},
      {"Date d'inhumation", "Burial date", p.burialDate},
      {"Lieu d'inhumation", "Burial place", p.burialPlace},
      {"N° Ancestral file", "Num Afn", p.afn},
      {"N° Sécurité sociale", "Num Ssn", p.ssn},
      {"Référence", "Reference", p.reference},
      {"Date de mise à jour", "Last updating date", p.changeDate},
      {"Description", "Description", p.description},
      {"Résidence", "Residence", p.residence},
      {"Date de résidence", "Residence date", p.residDate},
      {"Lieu de résidence", "Residence place", p.residPlace},
      {"Source", "Source", p.source},
      {"Fichier photo", "File objet", p.fileObjet},
      {"Légende photo", "Title objet", p.titleObjet},
      {"", "", QStringLiteral(" ")},
      {"Père", "Father", r.father},
      {"Mère", "Mother", r.mother},
  };
  canvas_.SetFont(PdfFont::Courier, kBaseFontSize);
  // Twenty rows in steps of 15 end at 330. The marriages frame has its top at 312, and a 22nd row
  // would land on 300, the line of the marriage heads.
  float y = 615;
  for (const auto& row : rows) {
    Show(QString::fromUtf8(fr ? row.fr : row.en), 10, y, 200);
    canvas_.SetFont(PdfFont::CourierBold, kBaseFontSize);
    Show(row.value, 200, y, kFrameRight);
    canvas_.SetFont(PdfFont::Courier, kBaseFontSize);
    y -= 15;
  }

  // Marriages and divorces.
  canvas_.SetFont(PdfFont::CourierOblique, kBaseFontSize);
  canvas_.SetColor(K(248), K(82), K(40));
  Show(fr ? QStringLiteral("Mariages/Div.") : QStringLiteral("Marriages/Div."), 10, 300, 100);
  Show(QStringLiteral("Date"), 100, 300, 200);
  Show(fr ? QStringLiteral("Lieu") : QStringLiteral("Place"), 200, 300, 400);
  Show(fr ? QStringLiteral("Epoux") : QStringLiteral("Spouse"), 400, 300, kFrameRight);
  canvas_.SetColor(0, 0, 0);
  canvas_.SetFont(PdfFont::CourierBold, kBaseFontSize);
  for (int i = 0; i < 4; ++i) {
    // A missing marriage becomes an empty one, and its texts draw nothing visible.
    const PdfPageRelatives::Marriage m = i < int(r.marriages.size()) ? r.marriages[i] : PdfPageRelatives::Marriage{};
    const float my = 285 - 15 * i;
    Show(m.event, 10, my, 100);
    Show(m.date, 100, my, 200);
    Show(m.place, 200, my, 400);
    Show(m.spouse, 400, my, kFrameRight);
  }
  canvas_.Rect(8, 236, kPageWidth - 12, 76);
  canvas_.Stroke();

  // Children.
  canvas_.SetFont(PdfFont::CourierOblique, kBaseFontSize);
  canvas_.SetColor(K(10), K(10), K(250));
  Show(fr ? QStringLiteral("Enfants") : QStringLiteral("Children"), 10, 225, 150);
  Show(fr ? QStringLiteral("Sexe") : QStringLiteral("Sex"), 150, 225, 200);
  Show(fr ? QStringLiteral("Date naissance") : QStringLiteral("Birth date"), 200, 225, 370);
  Show(fr ? QStringLiteral("Lieu naissance") : QStringLiteral("Birth place"), 370, 225, kFrameRight);
  canvas_.SetColor(0, 0, 0);
  canvas_.SetFont(PdfFont::CourierBold, kBaseFontSize);
  static const float kChildY[6] = {210, 195, 180, 165, 150, 120};
  for (int i = 0; i < 6; ++i) {
    const ChildRow c = i < int(r.children.size()) ? r.children[i] : ChildRow{};
    Show(c.given, 10, kChildY[i], 150);
    Show(c.sex, 150, kChildY[i], 200);
    Show(c.birthDate, 200, kChildY[i], 370);
    Show(c.birthPlace, 370, kChildY[i], kFrameRight);
  }
  // The top edge, 118 + 118 = 236, is the lower edge of the marriages frame.
  canvas_.Rect(8, 118, kPageWidth - 12, 118);
  canvas_.Stroke();

  // Note: four lines of 90 characters.
  canvas_.SetFont(PdfFont::Courier, kBaseFontSize);
  Show(QStringLiteral("Note"), 10, 90, 42);
  canvas_.SetFont(PdfFont::CourierBold, kBaseFontSize);
  const QString note = PdfNote(p.note);
  // From 42 to the frame there is room for 90 characters, so no piece is cut by Show. Past the end
  // of the note mid() gives an empty text.
  for (int i = 0; i < 4; ++i) Show(note.mid(90 * i, 90), 42, 90 - 15 * i, kFrameRight);

  // Footer.
  canvas_.SetFont(PdfFont::CourierBoldOblique, kBaseFontSize);
  canvas_.SetColor(K(50), K(200), 0);
  Show(QStringLiteral("Kinfolio"), kPageWidth - 115, 15, kPageWidth);
  canvas_.EndPage();
}

// One exporter serves the whole run, so its count of replaced characters adds up over the pages.
PdfExportRun ExportPersons(PublishData& data, pdf::PdfCanvas& canvas, const PdfExportOptions& options,
                           CommandUser& user) {
  PdfExporter exporter(data, canvas, options);
  PdfExportRun run;
  data.PdfPersons([&](int index, int count, const PdfPersonValues& person) {
    run.persons = count;
    // The product is formed in 64 bits, so a large index cannot overflow: index 3 of 8 shows 37.
    user.SetProgress(count > 0 ? int(qint64(index) * 100 / count) : 0);
    // A stop here leaves the person undrawn; returning false is how the callback ends the walk.
    if (user.AbortRequested()) {
      run.aborted = true;
      return false;
    }
    const PdfPageRelatives relatives = exporter.LookUp(person);
    exporter.DrawPage(person, relatives);
    ++run.pages;
    // The page just drawn stays and is counted, so a stop after the last one gives aborted with
    // pages equal to persons.
    if (user.AbortRequested()) {
      run.aborted = true;
      return false;
    }
    return true;
  });
  run.unmappable = exporter.unmappable();
  return run;
}

}  // namespace kf::publish
