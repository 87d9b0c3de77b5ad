#include "support/ScriptedPrompter.h"

MsgAnswer ScriptedPrompter::message(const MessageRequest& r) {
  log.push_back({r, false});
  if (whenShown) whenShown(r);
  if (auto it = answersTo.find(r.text); it != answersTo.end()) return it->second;
  if (!answers.empty()) {
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (r.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    default: return MsgAnswer::Ok;
  }
}

std::optional<QString> ScriptedPrompter::input(const QString& prompt, const QString& title, const QString& def) {
  log.push_back({{prompt, title, MsgButtons::OkCancel, MsgIcon::None, 1, {}}, true});
  Q_UNUSED(def);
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
