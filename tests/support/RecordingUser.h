// The user of a long command in the tests: records what the command says (statuses, progress,
// counters, questions, warnings) in order, answers questions from a script, and asks the command to
// stop after a number of polls or once the progress has passed a value.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <climits>
#include <deque>

#include "kinfolio/app/common/CommandUser.h"

namespace kf::test {

class RecordingUser : public CommandUser {
 public:
  // One thing the command said, in the order it said it.
  struct Said {
    enum Kind { Status, Progress, Count, Caption, Question, Warning };
    Kind kind;
    QString text;   // status, caption, question or warning
    int value = 0;  // progress, count (or the counter of a count or caption)
    int counter = -1;
  };

  // Asks for the stop once the command has polled (Poll, AbortRequested or AbortPending) `n` times:
  // the n-th poll already sees it.
  RecordingUser& AbortAfterPolls(int n) {
    abortAfterPolls_ = n;
    return *this;
  }
  // Asks for the stop at the command's `n`-th question whether to stop (AbortRequested or
  // AbortPending), whatever its polls in between.
  RecordingUser& AbortAfterChecks(int n) {
    abortAfterChecks_ = n;
    return *this;
  }
  // Asks for the stop once a progress value above `percent` was shown.
  RecordingUser& AbortAfterProgress(int percent) {
    abortAbove_ = percent;
    return *this;
  }
  // Asks for the stop once `n` statuses were shown (the n-th step of the command has begun).
  RecordingUser& AbortAfterStatuses(int n) {
    abortAfterStatuses_ = n;
    return *this;
  }
  // The answers to the questions, in order; a question past the script is answered `fallback`.
  RecordingUser& Answer(std::initializer_list<bool> answers, bool fallback = true) {
    answers_.assign(answers.begin(), answers.end());
    fallback_ = fallback;
    return *this;
  }

  void SetStatus(const QString& text) override {
    said_.push_back({Said::Status, text});
    if (++statuses_ >= abortAfterStatuses_) abort_ = true;
  }
  void SetProgress(int percent) override {
    said_.push_back({Said::Progress, {}, percent});
    if (percent > abortAbove_) abort_ = true;
  }
  void SetCount(int counter, int value) override { said_.push_back({Said::Count, {}, value, counter}); }
  void SetCountCaption(int counter, const QString& caption) override {
    said_.push_back({Said::Caption, caption, 0, counter});
  }
  void Poll() override { polled(); }
  bool AbortRequested() override {
    polled();
    checked();
    return abort_;
  }
  bool AbortPending() const override {
    polled();
    checked();
    return abort_;
  }
  bool Ask(const QString& text, const QString&, const QString&) override {
    said_.push_back({Said::Question, text});
    if (answers_.empty()) return fallback_;
    const bool a = answers_.front();
    answers_.pop_front();
    return a;
  }
  void Warn(const QString& text) override { said_.push_back({Said::Warning, text}); }

  const QVector<Said>& said() const { return said_; }
  int polls() const { return polls_; }
  bool abortAsked() const { return abort_; }

  QStringList texts(Said::Kind kind) const {
    QStringList out;
    for (const Said& s : said_)
      if (s.kind == kind) out << s.text;
    return out;
  }
  QStringList statuses() const { return texts(Said::Status); }
  QStringList questions() const { return texts(Said::Question); }
  QStringList warnings() const { return texts(Said::Warning); }
  QVector<int> progress() const {
    QVector<int> out;
    for (const Said& s : said_)
      if (s.kind == Said::Progress) out << s.value;
    return out;
  }
  // The values shown in one counter, in order.
  QVector<int> counts(int counter) const {
    QVector<int> out;
    for (const Said& s : said_)
      if (s.kind == Said::Count && s.counter == counter) out << s.value;
    return out;
  }
  // Whether the progress never went down between two resets to 0 (each step of a command starts its
  // bar again at 0) and never left 0..100.
  bool ProgressRises() const {
    int last = 0;
    for (int v : progress()) {
      if (v < 0 || v > 100) return false;
      if (v != 0 && v < last) return false;
      last = v;
    }
    return true;
  }

 private:
  void checked() const {
    if (++checks_ >= abortAfterChecks_) abort_ = true;
  }
  void polled() const {
    ++polls_;
    if (polls_ >= abortAfterPolls_) abort_ = true;
  }

  QVector<Said> said_;
  mutable int polls_ = 0;
  mutable int checks_ = 0;
  int abortAfterChecks_ = INT_MAX;
  mutable bool abort_ = false;
  int abortAfterPolls_ = INT_MAX;
  int abortAbove_ = INT_MAX;
  int abortAfterStatuses_ = INT_MAX;
  int statuses_ = 0;
  std::deque<bool> answers_;
  bool fallback_ = true;
};

}  // namespace kf::test
