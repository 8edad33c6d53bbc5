// What a long command says to the user and hears back, whatever shows it: the main window's command
// frame (LongCommand) while the program runs, a recorder in the tests. A command and the file work it
// calls take one CommandUser in place of flags and callbacks of their own.
#pragma once
#include <QString>

namespace kf {

class CommandUser {
 public:
  virtual ~CommandUser() = default;
  // The status line and the progress bar (0 to 100).
  virtual void SetStatus(const QString& text) = 0;
  virtual void SetProgress(int percent) = 0;
  // The command's counters (an import's five: families, persons, events, sources, repositories; an
  // export shows its own in the last) and the caption beside one; an index the command does not
  // show is ignored.
  virtual void SetCount(int counter, int value) = 0;
  virtual void SetCountCaption(int counter, const QString& caption) = 0;
  // Lets the window repaint and take the abort click.
  virtual void Poll() = 0;
  // Poll, then whether the user asked the command to stop (the abort button, or a close of the
  // window while the command runs).
  virtual bool AbortRequested() {
    Poll();
    return AbortPending();
  }
  // Whether the user asked to stop, without letting the window turn.
  virtual bool AbortPending() const = 0;
  // A question with two answers; true for the first.
  virtual bool Ask(const QString& text, const QString& yes, const QString& no) = 0;
  virtual void Warn(const QString& text) = 0;
};

}  // namespace kf
