#pragma once
// A view of the window model without any toolkit: it records what the model shows, keeps the
// log's text as a plain string the way a text control would, and runs the model's wakes and
// log timer on the tests' GUI-thread loop.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/net/EventLoop.h"
#include "window/LogView.h"
#include "window/WindowModel.h"
#include "window/WindowView.h"

namespace zeltrak::window::test {

class RecordingView final : public WindowView, public LogView {
 public:
  // Nothing it posted or timed may run once it is gone.
  ~RecordingView() override {
    net::testing::TestLoop().Forget(this);
    net::testing::TestLoop().StopTimer();
  }

  // Set before the model runs: where wakes and the log timer lead.
  void Attach(WindowModel& model) { model_ = &model; }

  // ---- WindowView
  void SetControlText(Control control, const std::string& utf8) override { texts[control] = utf8; }
  void SetSwitch(Control control, bool on) override { switches[control] = on; }
  void SetChoice(Control control, int index) override { choices[control] = index; }
  void ShowErrorBox(const std::string& text) override { boxes.push_back(text); }
  void ShowReferenceWindow(Reference which, bool firstShow) override {
    shows.emplace_back(which, firstShow);
  }
  void WakeForDatagrams() override {
    net::testing::TestLoop().Post(this, [this] { model_->DrainDatagrams(); });
  }
  void ShowSenderQuestion(const std::string& text, const std::string& moreText) override {
    question = text;
    more = moreText;
  }
  bool OwnWindowActive() const override { return ownWindowActive; }
  void SendersChanged() override { ++sendersChanges; }

  // ---- LogView, over a string as a text control holds it
  bool LogEndsWithLineBreak() override { return log.empty() || log.back() == '\n'; }
  void AppendLogText(std::string_view utf8) override {
    log += utf8;
    ++edits;
  }
  int LogLineCount() override {
    return 1 + static_cast<int>(std::count(log.begin(), log.end(), '\n'));
  }
  void RemoveFirstLogLines(int count) override {
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) at = log.find('\n', at) + 1;
    log.erase(0, at);
    ++trims;
  }
  void ClearLog() override { log.clear(); }
  void ShowLogEnd() override { ++takes; }
  void StartLogTimer(int ms) override {
    net::testing::TestLoop().StartTimer(ms, [this] { model_->LogTimerDue(); });
  }
  void StopLogTimer() override { net::testing::TestLoop().StopTimer(); }

  std::string Text(Control control) const {
    const auto found = texts.find(control);
    return found == texts.end() ? std::string() : found->second;
  }

  std::map<Control, std::string> texts;
  std::map<Control, bool> switches;
  std::map<Control, int> choices;
  std::vector<std::string> boxes;
  std::vector<std::pair<Reference, bool>> shows;
  std::string log{kLogStartText};
  int edits = 0;  // AppendLogText calls
  int trims = 0;  // RemoveFirstLogLines calls
  int takes = 0;  // ShowLogEnd calls
  std::string question;  // the sender question as shown; empty while hidden
  std::string more;
  bool ownWindowActive = false;  // as the test sets it
  int sendersChanges = 0;

 private:
  WindowModel* model_ = nullptr;
};

}  // namespace zeltrak::window::test
