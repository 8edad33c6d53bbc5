// Display labels of the event types in the pedigree page's events grid (their own wording, which
// differs from the labels of the event-type pickers).
#pragma once
#include <QString>

namespace kf {

// The label of a GEDCOM event tag in French or English; empty for a tag outside the 40 known ones.
// The tag is compared exactly ("marr" is not "MARR").
QString PedigreeEventLabel(const QString& tag, bool french);

}  // namespace kf
