// The strict check of a date text against the GEDCOM date forms, reached through one installed
// function: the persons subsystem owns the check, the event editor's date fields use it.
#pragma once
#include <QString>

#include <functional>

namespace kf {

// A check judges the text and sets PS.DateInvalid (true: not valid).
using GedcomDateValidator = std::function<void(const QString& text)>;

// Installs the check (an empty function removes it).
void SetGedcomDateValidator(GedcomDateValidator validator);

// Runs the installed check on the text and returns PS.DateInvalid; with no check installed every
// text passes.
bool GedcomDateInvalid(const QString& text);

}  // namespace kf
