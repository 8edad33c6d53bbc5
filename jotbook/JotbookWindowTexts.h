// The French and English captions of the Jotbook window, one row per text.
#pragma once
#include <QVector>

#include "platform/forms/LanguageText.h"

namespace kf::jotbook {

// Component names of each tab's strip, in tab order.
struct PageComponentNames {
  int date, normal, bold, red, blue, underline, cancel, erase, print, save;  // ButtonN
  int minimise, close;                                                       // BitBtnN
  int dateLabel, timeLabel;                                                  // LabelN
  const char* editor;
};
extern const PageComponentNames kPageComponents[6];

const QVector<LanguageTextRow>& JotbookLanguageRows();

}  // namespace kf::jotbook
