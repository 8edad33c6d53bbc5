#include "kinfolio/app/GedcomDateCheck.h"

#include "kinfolio/app/ProgramState.h"

namespace kf {

namespace {
GedcomDateValidator& Installed() {
  static GedcomDateValidator validator;
  return validator;
}
}  // namespace

void SetGedcomDateValidator(GedcomDateValidator validator) { Installed() = std::move(validator); }

bool GedcomDateInvalid(const QString& text) {
  PS.DateInvalid = false;
  if (Installed()) Installed()(text);
  return PS.DateInvalid;
}

}  // namespace kf
