// The descendant chart without widgets: the model of what it shows (the root, up to ten children and
// up to eight grandchildren of each), built from the database outside any paint; the drawing from the
// model; the click and hover areas.
#pragma once
#include <QPainter>
#include <QString>
#include <QVector>

#include "kinfolio/charts/ChartDrawing.h"

namespace kf {

inline constexpr int kDescendantChildBoxes = 10;
inline constexpr int kDescendantGrandchildRows = 8;

// A children row as the children query gives it.
struct DescendantChildRow {
  QString Given, Sex, Birth_date;
  int Person_id = 0, Father_id = 0, Mother_id = 0;
};

// A grandchild as its query gives it.
struct GrandchildRecord {
  QString Given, Birth_date, Birth_place, Sex;
  int Person_id = 0;
};

// The database reads of the model.
class DescendantLookups {
 public:
  virtual ~DescendantLookups() = default;
  // Surname and given names of a person; empty texts when there is none.
  virtual std::pair<QString, QString> PersonName(int personId) = 0;
  // The persons who have the child as father or as mother, in Person_id order: the first `limit`,
  // and in *total how many there are.
  virtual QVector<GrandchildRecord> Grandchildren(int childId, int limit, int* total) = 0;
};

struct DescendantRoot {
  QString surname, given, birthDate, birthPlace, deathDate, deathPlace, idText, sex;
  int fatherId = 0, motherId = 0;
};

struct DescendantGrandchild {
  QString text, sex;
  int id = 0;
};

struct DescendantChild {
  QString given, sex, birthDate;
  bool hasOtherParentLine = false;
  QString otherParentLine;  // "Père : " | "Mother : " ... then the other parent's surname and given names
  int id = 0;
  QVector<DescendantGrandchild> grandchildren;  // at most eight
  bool eightOrMore = false;                     // the flag under the frame
};

struct DescendantModel {
  int rootId = -1;  // the person the model was built for
  DescendantRoot root;
  QVector<DescendantChild> children;  // at most ten: boxes 0 to 9
  bool moreThanTen = false;
};

// Builds the model for the root and its children rows (already limited to the children query's
// rows); the other parent's line by the root's sex, in the given language.
DescendantModel BuildDescendantModel(const DescendantRoot& root, int rootId, const QVector<DescendantChildRow>& children,
                                     bool french, DescendantLookups& lookups);

// "Given  Birth_date  Birth_place": the text of a grandchild row.
QString GrandchildRowText(const GrandchildRecord& g);

// Draws the model on `area`; the pictures (up_F.bmp, up_M.bmp, flag_2.bmp) come from `programDir`.
void DrawDescendantChart(QPainter& painter, const DescendantModel& model, const QRect& area, bool dark,
                         const QString& programDir, ProgramPictures& pictures);

// The person a left click at (x, y) takes in the model, 0 for nothing.
int DescendantHit(int x, int y, const DescendantModel& model);
bool DescendantHover(int x, int y);

}  // namespace kf
