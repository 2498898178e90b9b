#include "input/uinput/TypingLayout.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zeltrak::input::uinput {
namespace {

// XKB numbers keys 8 above the kernel.
constexpr xkb_keycode_t kXkbOffset = 8;
// X clients (under XWayland too) take key codes up to 255 only.
constexpr xkb_keycode_t kHighestXkbKey = 255;

// The keys every keyboard has, the keypad included, and the key left of Z on ISO keyboards:
// preferred to the extra keys XKB also gives characters (a '(' key, a Euro key), which
// programs and shortcuts know less well.
bool CommonKey(std::uint16_t code) { return code <= KEY_KPDOT || code == KEY_102ND; }

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string_view FirstOfList(std::string_view list) { return list.substr(0, list.find(',')); }

// The value of the last NAME= line, read as the shell reads one plain or quoted word; a line
// the shell would refuse (an unclosed quote) gives nothing.
std::string DefaultsValue(std::string_view text, std::string_view name) {
  std::string value;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(at, end - at));
    at = end + 1;
    if (line.rfind("export ", 0) == 0) line = Trim(line.substr(7));
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != '=') {
      continue;
    }
    const std::string_view word = line.substr(name.size() + 1);
    if (!word.empty() && (word.front() == '"' || word.front() == '\'')) {
      const std::size_t close = word.find(word.front(), 1);
      if (close != std::string_view::npos) value = std::string(word.substr(1, close - 1));
    } else {
      value = std::string(word.substr(0, word.find_first_of(" \t#")));
    }
  }
  return value;
}

// The character a keysym types, where it is that character's own keysym (the named one or
// U+ form): a keypad's KP_Multiply also reads as '*', but a terminal may take it as a key.
char32_t CharacterOf(xkb_keysym_t keysym) {
  if (keysym == XKB_KEY_Return) return U'\n';
  if (keysym == XKB_KEY_Tab) return U'\t';
  const char32_t character = xkb_keysym_to_utf32(keysym);
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return 0;
  if (xkb_utf32_to_keysym(character) != keysym && keysym != (0x01000000u | character)) return 0;
  return character;
}

// The modifiers a key sets while held, as the desktop's own XKB state would have them.
xkb_mod_mask_t ModifiersOfHolding(xkb_keymap* keymap, xkb_keycode_t key) {
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) return 0;
  xkb_state_update_key(state, key, XKB_KEY_DOWN);
  const xkb_mod_mask_t mask = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
  xkb_state_unref(state);
  return mask;
}

xkb_keysym_t FirstKeysym(xkb_keymap* keymap, xkb_keycode_t key) {
  const xkb_keysym_t* syms = nullptr;
  return xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &syms) > 0 ? syms[0]
                                                                        : XKB_KEY_NoSymbol;
}

struct Chord {
  xkb_mod_mask_t mask;
  bool shift;
  bool altGr;
};

struct Search {
  std::vector<Chord> chords;  // plainest first
  struct Found {
    std::size_t rank;  // the plainest chord on a common key first
    KeyStroke stroke;
  };
  std::unordered_map<char32_t, Found> found;
};

void SearchKey(xkb_keymap* keymap, xkb_keycode_t key, void* data) {
  auto& search = *static_cast<Search*>(data);
  if (key <= kXkbOffset || key > kHighestXkbKey) return;
  const auto code = static_cast<std::uint16_t>(key - kXkbOffset);
  if (xkb_keymap_num_layouts_for_key(keymap, key) == 0) return;
  const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, 0);
  for (xkb_level_index_t level = 0; level < levels; ++level) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms) != 1) continue;
    const char32_t character = CharacterOf(syms[0]);
    if (character == 0) continue;
    std::array<xkb_mod_mask_t, 16> masks{};
    const std::size_t count =
        xkb_keymap_key_get_mods_for_level(keymap, key, 0, level, masks.data(), masks.size());
    for (std::size_t chord = 0; chord < search.chords.size(); ++chord) {
      const Chord& c = search.chords[chord];
      if (std::find(masks.begin(), masks.begin() + count, c.mask) == masks.begin() + count) {
        continue;
      }
      const Search::Found candidate{(CommonKey(code) ? 0 : search.chords.size()) + chord,
                                    KeyStroke{code, c.shift, c.altGr}};
      // Keys come in ascending order: of strokes of one rank the lowest key stays.
      const auto [at, added] = search.found.try_emplace(character, candidate);
      if (!added && candidate.rank < at->second.rank) at->second = candidate;
      break;
    }
  }
}

}  // namespace

std::string KeyboardLayout::Name() const {
  const std::string_view first = FirstOfList(layout);
  std::string name(first.empty() ? "us" : first);
  const std::string_view firstVariant = FirstOfList(variant);
  if (!firstVariant.empty()) {
    name += '(';
    name += firstVariant;
    name += ')';
  }
  return name;
}

KeyboardLayout ChooseKeyboardLayout(const std::function<const char*(const char*)>& variable,
                                    std::string_view keyboardDefaults) {
  const auto env = [&](const char* name) {
    const char* value = variable(name);
    return value != nullptr ? std::string(value) : std::string();
  };
  KeyboardLayout chosen;
  if (std::string layout = env("XKB_DEFAULT_LAYOUT"); !layout.empty()) {
    chosen.model = env("XKB_DEFAULT_MODEL");
    chosen.layout = std::move(layout);
    chosen.variant = env("XKB_DEFAULT_VARIANT");
    chosen.options = env("XKB_DEFAULT_OPTIONS");
    chosen.source = "from XKB_DEFAULT_LAYOUT";
  } else if (layout = DefaultsValue(keyboardDefaults, "XKBLAYOUT"); !layout.empty()) {
    chosen.model = DefaultsValue(keyboardDefaults, "XKBMODEL");
    chosen.layout = std::move(layout);
    chosen.variant = DefaultsValue(keyboardDefaults, "XKBVARIANT");
    chosen.options = DefaultsValue(keyboardDefaults, "XKBOPTIONS");
    chosen.source = std::string("from ") + kKeyboardDefaultsPath;
  } else {
    chosen.layout = "us";
    chosen.source =
        std::string("as neither XKB_DEFAULT_LAYOUT nor ") + kKeyboardDefaultsPath + " names one";
  }
  return chosen;
}

KeyboardLayout SessionKeyboardLayout() {
  std::string defaults;
  if (std::ifstream file{kKeyboardDefaultsPath}) {
    // A few lines as a rule; a file far larger is not that file and is read no further.
    std::array<char, 64 * 1024> buffer{};
    file.read(buffer.data(), buffer.size());
    defaults.assign(buffer.data(), static_cast<std::size_t>(file.gcount()));
  }
  return ChooseKeyboardLayout([](const char* name) { return std::getenv(name); }, defaults);
}

std::optional<TypingLayout> TypingLayout::Compile(const KeyboardLayout& layout,
                                                  std::string& error) {
  // The names given, not the environment's: the caller has weighed those already.
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (context == nullptr) {
    error = "libxkbcommon cannot start";
    return std::nullopt;
  }
  // Its complaints name no layout; the caller's line does.
  xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
  const std::string model = layout.model.empty() ? "pc105" : layout.model;
  const xkb_rule_names names{"evdev", model.c_str(), layout.layout.c_str(), layout.variant.c_str(),
                             layout.options.c_str()};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_context_unref(context);
  if (keymap == nullptr) {
    error = "XKB cannot compile the keyboard layout \"" + layout.layout + "\" (variant \"" +
            layout.variant + "\", options \"" + layout.options + "\", model \"" + model + "\")";
    return std::nullopt;
  }

  constexpr xkb_keycode_t kShift = KEY_LEFTSHIFT + kXkbOffset;
  constexpr xkb_keycode_t kAltGr = KEY_RIGHTALT + kXkbOffset;
  Search search;
  search.chords.push_back({0, false, false});
  const xkb_mod_mask_t shift = ModifiersOfHolding(keymap, kShift);
  if (shift != 0) search.chords.push_back({shift, true, false});
  // Right Alt is the third level only where the layout makes it so (not on plain "us").
  const xkb_mod_mask_t altGr = FirstKeysym(keymap, kAltGr) == XKB_KEY_ISO_Level3_Shift
                                   ? ModifiersOfHolding(keymap, kAltGr)
                                   : 0;
  if (altGr != 0 && altGr != shift) {
    search.chords.push_back({altGr, false, true});
    if (shift != 0) search.chords.push_back({shift | altGr, true, true});
  }
  xkb_keymap_key_for_each(keymap, SearchKey, &search);
  xkb_keymap_unref(keymap);

  TypingLayout typing;
  for (const auto& [character, found] : search.found) typing.strokes_[character] = found.stroke;
  return typing;
}

KeyStroke TypingLayout::StrokeOf(char32_t character) const {
  const auto it = strokes_.find(character);
  return it != strokes_.end() ? it->second : KeyStroke{};
}

std::vector<std::uint16_t> TypingLayout::Keys() const {
  std::vector<std::uint16_t> keys;
  for (const auto& [character, stroke] : strokes_) {
    keys.push_back(stroke.key);
    if (stroke.shift) keys.push_back(KEY_LEFTSHIFT);
    if (stroke.altGr) keys.push_back(KEY_RIGHTALT);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace zeltrak::input::uinput
