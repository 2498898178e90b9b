// Feeds arbitrary bytes to the walker and the mapping stage behind it, and checks what must
// hold for any input: the address matcher agrees with a plain reference, the quick filter never
// turns a match away, a pattern that matches a command's address is claimed, and what the
// stage asks of the desktop stays on the screen and within bounds.
//
// Input layout: [pattern length] pattern bytes, then the datagram bytes. The pattern joins a
// fixed table of mappings of every action.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "input/AddressFilter.h"
#include "input/AddressPattern.h"
#include "input/MappingStage.h"
#include "input/recording/RecordingDesktop.h"
#include "osc/DatagramWalker.h"

namespace {

using namespace zeltrak;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// The pattern's meaning written out another way: whether each tail of the pattern matches each
// tail of the address, from the ends back.
bool Reference(std::string_view pattern, std::string_view address) {
  const std::size_t m = pattern.size();
  const std::size_t n = address.size();
  std::vector<std::vector<bool>> tail(m + 1, std::vector<bool>(n + 1, false));
  tail[m][n] = true;
  for (std::size_t i = m; i-- > 0;) {
    for (std::size_t j = n + 1; j-- > 0;) {
      const bool more = j < n;
      if (pattern[i] == '*') {
        // Nothing, or one character other than a slash and the star again.
        tail[i][j] = tail[i + 1][j] || (more && address[j] != '/' && tail[i][j + 1]);
      } else if (pattern[i] == '?') {
        tail[i][j] = more && address[j] != '/' && tail[i + 1][j + 1];
      } else {
        tail[i][j] = more && address[j] == pattern[i] && tail[i + 1][j + 1];
      }
    }
  }
  return tail[0][0];
}

const char* const kCommandAddresses[] = {
    "/CURSOR",      "CURSOR",           "/CURSOR/X",     "/CURSOR/LEFT",  "/CURSOR/LEFT/DOWN",
    "/CURSOR/MOVE", "CURSOR/HWHEEL",    "/KEY/TEXT",     "KEY/TEXT",      "/KEY/DOWN/16+65",
    "KEY/UP/65",    "/KEY/DOWNTOWN",    "/KEY/UP/1/2/3", "KEY/DOWN//",    "/KEY/UPX"};

class Stage {
 public:
  explicit Stage(input::MappingStage& stage, input::RecordingDesktop& desktop)
      : stage_(stage), desktop_(desktop) {}
  void HandleMessage(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                     const osc::MessageCounts& counts) {
    desktop_.ClearCalls();
    stage_.Apply(upperAddress, slots, counts, input::CursorSettings{true, 0, 1, 5}, desktop_);
    for (const input::DesktopCall& call : desktop_.Calls()) {
      if (call.kind == input::DesktopCall::Kind::kMouseWheel) {
        Check(call.second >= -12000 && call.second <= 12000, "a scroll beyond its bound");
      }
      if (call.kind == input::DesktopCall::Kind::kSetCursorPos) {
        // A move is bounded at a billion pixels from where the cursor was.
        constexpr std::int64_t kFarthest = 1000000000 + 800;
        Check(call.first >= -kFarthest && call.first <= kFarthest && call.second >= -kFarthest &&
                  call.second <= kFarthest,
              "a move beyond any desktop");
      }
    }
    // The recording desktop keeps the cursor on its screen, as a real one does.
    const input::CursorPoint at = desktop_.Cursor();
    Check(at.x >= 0 && at.x < 800 && at.y >= 0 && at.y < 600, "the cursor left the screen");
  }

 private:
  input::MappingStage& stage_;
  input::RecordingDesktop& desktop_;
};

std::vector<input::MappingDefinition> Table(const std::string& pattern) {
  using input::MappingAction;
  std::vector<input::MappingDefinition> table(9);
  const MappingAction actions[] = {MappingAction::kCursor, MappingAction::kMove,
                                   MappingAction::kButton, MappingAction::kKeys,
                                   MappingAction::kWheel,  MappingAction::kHWheel,
                                   MappingAction::kText,   MappingAction::kWheel,
                                   MappingAction::kMove};
  const char* const addresses[] = {"/3/XY", "/*/ACCEL", "/2/PUSH?", "/2/PUSH*", "/1/FADER1",
                                   "/?/*",  "/SAY",     nullptr,    nullptr};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i].action = actions[i];
    table[i].address = addresses[i] != nullptr ? addresses[i] : pattern;
    table[i].x = 1;
    table[i].y = 2;
    table[i].argument = static_cast<int>(i % 3) + 1;
    table[i].keys = "16+65";
  }
  table[1].smoothing = 0.5;
  table[1].deadzone = 0.1;
  table[5].steps = true;
  table[7].rangeLo = 1;
  table[7].rangeHi = 0;
  table[8].scale = 1e30;  // far beyond any screen: must stay bounded
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t length = std::min<std::size_t>(data[0], size - 1);
  const std::string raw(reinterpret_cast<const char*>(data + 1), length);
  const std::string pattern = input::UpperCasePattern(raw);
  const std::string_view datagram(reinterpret_cast<const char*>(data + 1 + length),
                                  size - 1 - length);

  // The matcher against the reference, on the datagram's bytes as an address and on the
  // commands' addresses; the filter on every match; the claim on every command match.
  const bool claimed = input::ClaimsBuiltInAddress(raw);
  input::AddressFilter filter;
  if (input::HasWildcards(pattern)) {
    filter.AddWildcard(pattern);
  } else {
    filter.AddExact(pattern);
  }
  std::vector<std::string> addresses{input::UpperCasePattern(datagram.substr(0, 64))};
  for (const char* command : kCommandAddresses) addresses.emplace_back(command);
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    const bool matches = input::PatternMatches(pattern, addresses[i]);
    Check(matches == Reference(pattern, addresses[i]), "the matcher differs from the reference");
    if (matches) Check(filter.MayMatch(addresses[i]), "the filter turned a match away");
    if (matches && i > 0) Check(claimed, "a pattern that takes a command's address is not claimed");
  }

  // The stage behind the walker, with the pattern in its table (unless it is claimed).
  input::RecordingDesktop desktop;
  desktop.SetScreenSize(800, 600);
  input::MappingStage stage;
  stage.SetMappings(Table(raw), desktop);
  osc::DatagramWalker walker;
  osc::ArgumentSlots slots;
  struct QuietSink {
    bool MonitorOn() { return false; }
    void WriteLine(std::string_view) {}
  } sink;
  Stage handler(stage, desktop);
  for (int pass = 0; pass < 2; ++pass) {  // twice: the second meets the state the first left
    osc::DatagramStream stream(reinterpret_cast<const std::uint8_t*>(datagram.data()),
                               datagram.size());
    walker.Walk(stream, {"127.0.0.1", 9000}, slots, sink, handler);
  }
  // A new table lets go of everything the old one held.
  desktop.ClearCalls();
  stage.SetMappings({}, desktop);
  return 0;
}
