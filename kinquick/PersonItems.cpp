/*
 * Makes the texts shown in the person pickers and the where clause that narrows each picker's
 * query. The functions keep no state: the result depends only on the arguments.
 */
#include "kinquick/PersonItems.h"

#include "kinfolio/app/common/Texts.h"
#include "platform/system/AsciiCase.h"

namespace kf::kinquick {
QString PersonItemText(const QString& surname, const QString& given, qint64 id, bool french) {
  return AsciiUpper(surname) + QStringLiteral("   ") + AsciiLower(given) +
         TrIn(french, "       (Id personne = %1)", "       (Person id = %1)", id);
}

QString NoPersonItemText(Picker picker, bool french) {
  switch (picker) {
    case Picker::Father: return TrIn(french, "*** Père inconnu ***    (Id = 0)", "*** Father unknown ***    (Id = 0)");
    case Picker::Mother: return TrIn(french, "*** Mère inconnue ***    (Id = 0)", "*** Mother unknown ***    (Id = 0)");
    case Picker::Spouse:
      return TrIn(french, "*** Conjoint inconnu ***    (Id = 0)", "*** Spouse unknown ***    (Id = 0)");
  }
  // Reached only by a value outside the enum.
  return {};
}

QString PickerFilter(Picker picker, const QString& currentSex) {
  // A person whose sex is not given stays in every list.
  const QString notWomen = QStringLiteral("where (Sexe is null or Sexe <> 'F')");
  // In SQL, Sexe <> 'M' is not true for a null Sexe, so without the null test those persons would
  // drop out.
  const QString notMen = QStringLiteral("where (Sexe is null or Sexe <> 'M')");
  switch (picker) {
    case Picker::Father: return notWomen;
    case Picker::Mother: return notMen;
    case Picker::Spouse:
      // The match is exact: "F" lists everyone but women, while "f" or "?" gets no filter.
      if (currentSex == QLatin1String("F")) return notWomen;
      if (currentSex == QLatin1String("M")) return notMen;
      return QString();
  }
  return {};
}

}  // namespace kf::kinquick
