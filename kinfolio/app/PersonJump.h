// Moving the main window to another person: the forms of the move and the warnings when the person
// is not in the person list.
#pragma once
#include <QString>

namespace kf {

// A warning in both languages; %1 stands for the id.
struct NotFoundTexts {
  const char* french;
  const char* english;
};

// "Person id  N°  <id> not found anymore in the database" and its French twin.
extern const NotFoundTexts kPersonNotFound;
// Two-line warnings of the children grid and of the spouse column.
extern const NotFoundTexts kChildNotFound;
extern const NotFoundTexts kSpouseNotFound;

// The warning for an id in the given language.
QString NotFoundMessage(const NotFoundTexts& texts, int id, bool french);

// Plain: the page is redrawn whether the person was found or not. FoundOnly: only when found.
enum class JumpForm { Plain, FoundOnly };

// Where the locate options come from: the program's LocateOptions, or none (the chart boxes).
enum class JumpLocate { Options, NoOptions };

}  // namespace kf
