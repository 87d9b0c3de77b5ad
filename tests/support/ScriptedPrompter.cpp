/*
 * Two prompters for tests. ScriptedPrompter logs each request and answers from a per-text map,
 * then a queue, then a default by button set; input boxes take queued entries. BoxesNobodyExpects
 * fails the test and returns a default so the caller continues.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>

MsgAnswer ScriptedPrompter::message(const MessageRequest& r) {
  log.push_back({r, false});
  // Runs before an answer is chosen, so it sees the state the box stands over.
  if (whenShown) whenShown(r);
  // A per-text answer wins over the queue and leaves the queue untouched.
  if (auto it = answersTo.find(r.text); it != answersTo.end()) return it->second;
  if (!answers.empty()) {
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (r.buttons) {
    case MsgButtons::YesNo:
    // With nothing scripted, the first button of the set is chosen.
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    default: return MsgAnswer::Ok;
  }
}

std::optional<QString> ScriptedPrompter::input(const QString& prompt, const QString& title, const QString& def) {
  // Logged as an OkCancel request with isInput set, so texts() and titles() include input boxes.
  log.push_back({{prompt, title, MsgButtons::OkCancel, MsgIcon::None, 1, {}}, true});
  Q_UNUSED(def);
  // An empty queue and a queued cancelInput give the caller the same nullopt.
  if (inputs.empty()) return std::nullopt;
  auto v = inputs.front();
  inputs.pop_front();
  return v;
}

QStringList ScriptedPrompter::texts() const {
  QStringList t;
  for (const auto& a : log) t << a.request.text;
  return t;
}

QStringList ScriptedPrompter::titles() const {
  QStringList t;
  for (const auto& a : log) t << a.request.title;
  return t;
}

MsgAnswer BoxesNobodyExpects::message(const MessageRequest& r) {
  ADD_FAILURE() << "A box nobody expected, given its default answer: \"" << r.title.toStdString()
                << "\": " << r.text.toStdString();
  std::vector<MsgAnswer> answers;
  switch (r.buttons) {
    case MsgButtons::Ok: answers = {MsgAnswer::Ok}; break;
    case MsgButtons::OkCancel: answers = {MsgAnswer::Ok, MsgAnswer::Cancel}; break;
    case MsgButtons::YesNo: answers = {MsgAnswer::Yes, MsgAnswer::No}; break;
    case MsgButtons::YesNoCancel: answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel}; break;
    case MsgButtons::RetryCancel: answers = {MsgAnswer::Retry, MsgAnswer::Cancel}; break;
    case MsgButtons::AbortRetryIgnore: answers = {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore}; break;
  }
  // defaultButton counts from 1 and is clamped to the buttons there are: 3 on YesNo picks No.
  return answers[size_t(std::clamp(r.defaultButton, 1, int(answers.size())) - 1)];
}

std::optional<QString> BoxesNobodyExpects::input(const QString& prompt, const QString& title, const QString&) {
  ADD_FAILURE() << "An input box nobody expected, cancelled: \"" << title.toStdString()
                << "\": " << prompt.toStdString();
  return std::nullopt;
}
