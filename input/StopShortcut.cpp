/*
 * Turns shortcut text such as "ctrl+pause" into a modifier mask with one virtual key, and back
 * into text. ParseStopShortcut cuts the text at '+', reads the parts before the last as modifiers
 * and the last as the key, then refuses combinations that would get in the way. StopShortcutText
 * goes back through the same two name tables, so their order decides which spelling is written.
 */
#include "input/StopShortcut.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cctype>
#include <vector>

namespace zeltrak::input {
namespace {

// Names may share a code: each of them parses, but KeyText writes the first listed, so "Insert"
// comes back as "Ins".
struct KeyName {
  std::string_view name;  // as Qt writes it
  std::uint8_t virtualKey;
};

// The keys a stop shortcut may end with, besides A-Z, 0-9 and F1-F24; Qt's portable names,
// then the longer names people also type.
constexpr KeyName kKeyNames[] = {
    {"Pause", 0x13},     {"Print", 0x2C},    {"ScrollLock", 0x91}, {"Ins", 0x2D},
    {"Del", 0x2E},       {"Home", 0x24},     {"End", 0x23},        {"PgUp", 0x21},
    {"PgDown", 0x22},    {"Left", 0x25},     {"Up", 0x26},         {"Right", 0x27},
    {"Down", 0x28},      {"Esc", 0x1B},      {"Tab", 0x09},        {"Backspace", 0x08},
    {"Return", 0x0D},    {"Space", 0x20},    {"Menu", 0x5D},       {"Insert", 0x2D},
    {"Delete", 0x2E},    {"PageUp", 0x21},   {"PageDown", 0x22},   {"Escape", 0x1B},
    {"Enter", 0x0D},     {"Break", 0x13},
};

struct ModifierName {
  std::string_view name;
  std::uint8_t bit;
};
constexpr ModifierName kModifierNames[] = {
    {"Ctrl", kStopCtrl}, {"Shift", kStopShift}, {"Alt", kStopAlt}, {"Meta", kStopMeta},
    {"Control", kStopCtrl}, {"Win", kStopMeta}, {"Super", kStopMeta},
};

// The codes run without gaps, so F number n is kF1 + n - 1: F13 is 0x70 + 12 = 0x7C.
constexpr std::uint8_t kF1 = 0x70;
constexpr std::uint8_t kF12 = 0x7B;
constexpr std::uint8_t kF13 = 0x7C;
constexpr std::uint8_t kF24 = 0x87;

// "'text'", built by appending: gcc 12 warns falsely about a literal added to a string.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The result is a view into the caller's characters and must not outlive them; text of nothing but
// blanks becomes empty.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<std::uint8_t> KeyOf(std::string_view name) {
  if (name.size() == 1) {
    // For letters and digits the virtual key equals the upper-case ASCII code, so "a" gives 0x41.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint8_t>(c);
  }
  // Names of this shape are settled here and never reach the table. At most two digits follow, so
  // the number cannot overflow: "F5" gives 0x74, "F0" and "F25" give nothing.
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 24) return static_cast<std::uint8_t>(kF1 + number - 1);
    return std::nullopt;
  }
  for (const KeyName& key : kKeyNames) {
    if (SameText(key.name, name)) return key.virtualKey;
  }
  return std::nullopt;
}

std::string KeyText(std::uint8_t virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    return std::string(1, static_cast<char>(virtualKey));
  }
  if (virtualKey >= kF1 && virtualKey <= kF24) {
    std::string name(1, 'F');
    name.append(std::to_string(virtualKey - kF1 + 1));
    return name;
  }
  for (const KeyName& key : kKeyNames) {
    if (key.virtualKey == virtualKey) return std::string(key.name);
  }
  // A code without a name is still shown, 7 as "0x07", but KeyOf does not read this form back.
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", virtualKey);
  return hex;
}

// Keys that may stand alone: nothing types them and no desktop binds them bare.
bool MayStandAlone(std::uint8_t virtualKey) {
  return virtualKey == 0x13 || virtualKey == 0x91 || (virtualKey >= kF13 && virtualKey <= kF24);
}

}  // namespace

ParsedStopShortcut ParseStopShortcut(std::string_view text) {
  ParsedStopShortcut parsed;
  const std::string_view whole = Trimmed(text);
  if (whole.empty() || SameText(whole, kNoStopShortcut)) return parsed;
  // The shortcut is stored in `parsed` only after the last check, so a refusal never carries a
  // half-read one.
  const auto refuse = [&](std::string why) {
    parsed.error = Quoted(whole);
    parsed.error.append(" is no stop shortcut: ").append(why);
    return parsed;
  };

  // Holds at least one part, so back() below is valid. "Ctrl++" gives "Ctrl" and two empty parts,
  // and the first empty one is refused as a modifier.
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t plus = whole.find('+', from);
    // A '+' right after a separator is the key itself ("Ctrl++"), which no grab can name.
    parts.push_back(Trimmed(whole.substr(from, plus == std::string_view::npos ? plus : plus - from)));
    if (plus == std::string_view::npos) break;
    from = plus + 1;
  }
  StopShortcut shortcut;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto modifier = std::find_if(
        std::begin(kModifierNames), std::end(kModifierNames),
        [&](const ModifierName& m) { return SameText(m.name, parts[i]); });
    if (modifier == std::end(kModifierNames)) {
      return refuse(parts[i].empty() ? "a part between two '+' is empty"
                                     : Quoted(parts[i]).append(" is not Ctrl, Shift, Alt or Meta"));
    }
    // Compares bits, not names, so "Ctrl+Control+A" is refused as well.
    if ((shortcut.modifiers & modifier->bit) != 0) {
      return refuse(Quoted(parts[i]).append(" is named twice"));
    }
    shortcut.modifiers |= modifier->bit;
  }
  const std::optional<std::uint8_t> key = KeyOf(parts.back());
  if (!key) {
    return refuse(parts.back().empty()
                      ? "it ends without a key"
                      : Quoted(parts.back()).append(" is not a key it can take"));
  }
  shortcut.virtualKey = *key;
  // Shift is left out because Shift with a letter is plain typing; "Shift+Pause" still passes, as
  // Pause may stand alone.
  const std::uint8_t held = shortcut.modifiers & (kStopCtrl | kStopAlt | kStopMeta);
  if (held == 0 && !MayStandAlone(shortcut.virtualKey)) {
    return refuse("it needs Ctrl, Alt or Meta, or it would be pressed in ordinary typing");
  }
  // Only these two bits are tested, so adding Shift or Meta does not help: "Ctrl+Alt+Shift+F5" is
  // refused, "Ctrl+Alt+F13" is taken.
  if ((shortcut.modifiers & (kStopCtrl | kStopAlt)) == (kStopCtrl | kStopAlt) &&
      shortcut.virtualKey >= kF1 && shortcut.virtualKey <= kF12) {
    return refuse("Ctrl+Alt with F1 to F12 switches to a text console on Linux");
  }
  parsed.shortcut = shortcut;
  return parsed;
}

std::string StopShortcutText(const std::optional<StopShortcut>& shortcut) {
  if (!shortcut) return std::string(kNoStopShortcut);
  std::string text;
  // This fixed order makes the text independent of how it was typed: "alt+ctrl+x" becomes
  // "Ctrl+Alt+X".
  for (const std::uint8_t bit : {kStopCtrl, kStopShift, kStopAlt, kStopMeta}) {
    if ((shortcut->modifiers & bit) == 0) continue;
    for (const ModifierName& m : kModifierNames) {
      if (m.bit == bit) {
        text += m.name;
        text += '+';
        // Without this stop, the aliases would be written too, as "Ctrl+Control+".
        break;
      }
    }
  }
  return text + KeyText(shortcut->virtualKey);
}

}  // namespace zeltrak::input
