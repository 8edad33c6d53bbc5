// What a record editor is doing with its row: the person dialog, the events editor and the
// multimedia editor each keep one, and the person list's posts are made in one.
#pragma once

namespace kf {

enum class EditMode {
  None,    // nothing edited yet
  Modify,  // an existing row is changed (an editor returns to it after saving or leaving a new row)
  Create,  // a new row is being made
  Delete,  // the row was deleted
};

}  // namespace kf
