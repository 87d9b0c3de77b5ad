#pragma once
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/Prompter.h"

// Answers message and input boxes from queues and records every one asked.
// Installed for its lifetime, the prompter in place before put back at its
// end. A message with an answer of its own (answerTo) gets that one; one with
// no queued answer gets its first button (Ok or Yes); an input box with no
// queued answer is cancelled.
class ScriptedPrompter : public Prompter {
 public:
  struct Asked {
    MessageRequest request;
    bool isInput = false;
  };

  ScriptedPrompter() : before_(setPrompter(this)) {}
  ~ScriptedPrompter() override { setPrompter(before_); }
  ScriptedPrompter(const ScriptedPrompter&) = delete;
  ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

  ScriptedPrompter& answer(MsgAnswer a) {
    answers.push_back(a);
    return *this;
  }
  // Every message with this text, whenever it comes, is answered so.
  ScriptedPrompter& answerTo(const QString& text, MsgAnswer a) {
    answersTo[text] = a;
    return *this;
  }
  ScriptedPrompter& type(const QString& text) {
    inputs.push_back(text);
    return *this;
  }
  ScriptedPrompter& cancelInput() {
    inputs.push_back(std::nullopt);
    return *this;
  }

  MsgAnswer message(const MessageRequest& r) override;
  std::optional<QString> input(const QString& prompt, const QString& title, const QString& def) override;

  // The texts of every box asked, in order.
  QStringList texts() const;
  QStringList titles() const;
  bool asked(const QString& text) const { return texts().contains(text); }
  void clear() { log.clear(); }

  // Runs as each message box comes up, before it is answered: a test looks at
  // what stands while the box is shown.
  std::function<void(const MessageRequest&)> whenShown;

  std::deque<MsgAnswer> answers;
  std::map<QString, MsgAnswer> answersTo;
  std::deque<std::optional<QString>> inputs;
  std::vector<Asked> log;

 private:
  Prompter* before_;
};

// The prompter of a test that put none in place, which expects no box: a box
// that comes up all the same fails the test at once, naming it, and is given
// its default answer (an input box is cancelled), so that the code that asked
// goes on and the test ends, where the program's own dialog would wait on a
// clerk that a test has not. The test programs put it in place at each test's
// start (EachTestAfresh.h); a test that answers boxes puts a ScriptedPrompter
// over it, one that answers the program's own dialogs RealDialogs
// (RealBoxes.h).
class BoxesNobodyExpects : public Prompter {
 public:
  MsgAnswer message(const MessageRequest& r) override;
  std::optional<QString> input(const QString& prompt, const QString& title, const QString& def) override;
};
