#pragma once
// Whose datagrams may steer this desktop. Senders on this machine (loopback) act at once; any
// other sender is asked about once: until the user allows it, nothing it sends acts. The
// decisions are remembered with the window's settings and can be changed or removed later.
// No toolkit: the window model asks it about each datagram, and the views show its question
// and its list.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "window/Settings.h"

namespace zeltrak::window {

enum class SenderDecision : std::uint8_t { kAllowed, kDenied };

// A sender the user decided on.
struct KnownSender {
  std::uint32_t address = 0;  // IPv4, host byte order
  SenderDecision decision = SenderDecision::kAllowed;
  std::int64_t lastSeen = 0;  // seconds since 1970 (UTC); 0 when never seen
  friend bool operator==(const KnownSender&, const KnownSender&) = default;
};

// A sender waiting for the user's answer.
struct WaitingSender {
  std::uint32_t address = 0;
  int port = 0;          // of its first datagram
  std::string hostName;  // from the reverse lookup; empty until (unless) it answers
  bool lookedUp = false;  // a lookup was started for it
};

class SenderConsent {
 public:
  // Senders waiting for an answer at once; further undecided senders are refused meanwhile
  // (and asked about when they send again once there is room).
  static constexpr std::size_t kMaxWaiting = 8;
  // Decisions remembered; past it the one seen longest ago is forgotten.
  static constexpr std::size_t kMaxKnown = 256;
  // Refused senders named in the log; past it one line says the naming stops.
  static constexpr std::size_t kNamedRefusals = 4096;

  enum class Verdict : std::uint8_t {
    kAct,              // loopback or allowed
    kDenied,           // the user said no
    kNowWaiting,       // a new sender: it joined the waiting list, the question changed
    kWaiting,          // already waiting for the answer
    kRefusedFullFirst, // the list is full: name this sender in the log
    kRefusedFullLast,  // the list is full, and naming stops here: say so
    kRefusedFull,      // the list is full, named before (or past naming)
  };

  // `now` gives the seconds since 1970; the system clock unless a test sets one.
  explicit SenderConsent(std::function<std::int64_t()> now = {});

  // Each datagram's sender, before anything of the datagram runs. Allocates only for a sender
  // that starts waiting or is named.
  Verdict Check(std::uint32_t address, int port);

  // The question the views show: the first waiting sender, and how many more wait.
  const WaitingSender* Asking() const { return waiting_.empty() ? nullptr : &waiting_.front(); }
  std::size_t MoreWaiting() const { return waiting_.empty() ? 0 : waiting_.size() - 1; }
  std::size_t WaitingCount() const { return waiting_.size(); }
  // The user's answer to the question shown; false when nothing was asked.
  bool Answer(SenderDecision decision);
  // A reverse lookup's answer, for a sender still waiting; false when it no longer is.
  bool NameWaiting(std::uint32_t address, const std::string& hostName);
  void MarkLookedUp(std::uint32_t address);

  // The Senders window: the decisions, by address; change one, or forget it (the sender is
  // asked again when it next sends). A decided sender that was waiting stops waiting.
  std::vector<KnownSender> Known() const;
  void Decide(std::uint32_t address, SenderDecision decision);
  bool Forget(std::uint32_t address);

  // Remembered with the settings: read at start, written after each decision and at the end
  // (last seen changes with every datagram, so it is not written each time).
  void Read(SettingsStore& store);
  void Write(SettingsStore& store) const;

 private:
  void Store(std::uint32_t address, SenderDecision decision, std::int64_t lastSeen);
  void StopWaiting(std::uint32_t address);

  std::function<std::int64_t()> now_;
  std::unordered_map<std::uint32_t, KnownSender> known_;
  std::vector<WaitingSender> waiting_;
  std::unordered_set<std::uint32_t> named_;
  bool namingStopped_ = false;
};

// "<address>:<port> (<host>)", the host only when known: how the question and the log name it.
std::string SenderText(const WaitingSender& sender);
// A time of last seen in the user's local time, "YYYY-MM-DD HH:MM:SS"; "never" for 0.
std::string LastSeenText(std::int64_t secondsSince1970);

}  // namespace zeltrak::window
