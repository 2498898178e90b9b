// The stop shortcut's text: what Qt's portable key-sequence text means, what is refused and
// why, and the modifier sets a grab must cover while other keys are held.

#include "input/StopShortcut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace zeltrak::input {
namespace {

// Reading ignores case, spaces around the parts and the order of the modifiers. Writing gives one
// fixed form with the order Ctrl, Shift, Alt and the short key names, so "Ctrl+Alt+Shift+s" comes
// back as "Ctrl+Shift+Alt+S" and "Alt+Escape" as "Alt+Esc".
TEST(StopShortcut, PortableTextReadsBackAsWritten) {
  const struct {
    const char* typed;
    std::uint8_t modifiers;
    // A Windows virtual-key code. F1 is 0x70, so F12 is 0x7B and F24 is 0x87.
    std::uint8_t key;
    const char* written;
  } cases[] = {
      {"Ctrl+Shift+Pause", kStopCtrl | kStopShift, 0x13, "Ctrl+Shift+Pause"},
      {"shift+ctrl+pause", kStopCtrl | kStopShift, 0x13, "Ctrl+Shift+Pause"},
      {" Ctrl + Shift + F12 ", kStopCtrl | kStopShift, 0x7B, "Ctrl+Shift+F12"},
      {"Ctrl+Alt+Shift+s", kStopCtrl | kStopShift | kStopAlt, 'S', "Ctrl+Shift+Alt+S"},
      {"Meta+Esc", kStopMeta, 0x1B, "Meta+Esc"},
      {"Alt+Escape", kStopAlt, 0x1B, "Alt+Esc"},
      {"Control+PageDown", kStopCtrl, 0x22, "Ctrl+PgDown"},
      {"Ctrl+Alt+F13", kStopCtrl | kStopAlt, 0x7C, "Ctrl+Alt+F13"},
      {"Ctrl+9", kStopCtrl, '9', "Ctrl+9"},
      {"Pause", 0, 0x13, "Pause"},
      {"F24", 0, 0x87, "F24"},
      {"ScrollLock", 0, 0x91, "ScrollLock"},
  };
  for (const auto& c : cases) {
    const ParsedStopShortcut parsed = ParseStopShortcut(c.typed);
    // Has to be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(parsed.shortcut) << c.typed << ": " << parsed.error;
    EXPECT_EQ(parsed.shortcut->modifiers, c.modifiers) << c.typed;
    EXPECT_EQ(parsed.shortcut->virtualKey, c.key) << c.typed;
    EXPECT_EQ(StopShortcutText(parsed.shortcut), c.written) << c.typed;
    // The written text must parse to the same shortcut, or a stored setting would change when it
    // is read again.
    EXPECT_EQ(ParseStopShortcut(StopShortcutText(parsed.shortcut)).shortcut, parsed.shortcut);
  }
  EXPECT_EQ(StopShortcutText(kDefaultStopShortcut), "Ctrl+Shift+Pause");
}

// A shortcut that is turned off and one that is refused both come back without a value. Only the
// error tells them apart: it is empty here and filled in the next test.
TEST(StopShortcut, NoneAndEmptyTurnItOff) {
  for (const char* off : {"none", "NONE", "", "  "}) {
    const ParsedStopShortcut parsed = ParseStopShortcut(off);
    EXPECT_FALSE(parsed.shortcut) << off;
    EXPECT_EQ(parsed.error, "") << off;
  }
  EXPECT_EQ(StopShortcutText(std::nullopt), "none");
}

// Ctrl+Alt with F1 or F12 is refused, and Shift does not change that, while Ctrl+Alt+F13 is
// accepted above. A key used for typing needs more than Shift, but Pause may stand alone.
TEST(StopShortcut, TextsThatAreNoShortcutSayWhy) {
  const struct {
    const char* typed;
    const char* why;
  } cases[] = {
      {"Ctrl+Alt+F1", "text console"},
      {"Alt+Ctrl+Shift+F12", "text console"},
      {"A", "ordinary typing"},
      {"Shift+A", "ordinary typing"},
      {"Shift+Return", "ordinary typing"},
      {"Ctrl+Hyper+A", "'Hyper' is not Ctrl, Shift, Alt or Meta"},
      {"Ctrl+Ctrl+A", "named twice"},
      {"Ctrl+", "ends without a key"},
      {"Ctrl++", "a part between two '+' is empty"},
      {"Ctrl+F25", "'F25' is not a key"},
      {"Ctrl+Shift", "'Shift' is not a key"},
      {"Ctrl+AB", "'AB' is not a key"},
      {"Ctrl+\xC3\xA4", "is not a key"},
  };
  for (const auto& c : cases) {
    const ParsedStopShortcut parsed = ParseStopShortcut(c.typed);
    EXPECT_FALSE(parsed.shortcut) << c.typed;
    EXPECT_NE(parsed.error.find(c.why), std::string::npos) << c.typed << ": " << parsed.error;
    // rfind with position 0 can match only at the very start, so the message must open with the
    // quoted text.
    EXPECT_EQ(parsed.error.rfind("'", 0), 0u) << "names the text: " << parsed.error;
  }
}

TEST(StopShortcut, ModifierSetsCoverEveryHeldExtraOnce) {
  // A multiset keeps duplicates, so a modifier set reported twice would make the comparison fail.
  std::multiset<int> sets;
  ForEachStopModifierSet(StopShortcut{kStopCtrl | kStopShift, 0x13},
                         [&](std::uint8_t m) { sets.insert(m); });
  // Ctrl+Shift alone, and with each of Alt and Meta, and with both.
  EXPECT_EQ(sets, (std::multiset<int>{3, 3 | 4, 3 | 8, 3 | 4 | 8}));

  // With no modifier of its own, the shortcut leaves all four free, which gives 2 x 2 x 2 x 2 = 16
  // sets. Equal sizes of the multiset and the set show that none is repeated.
  sets.clear();
  ForEachStopModifierSet(StopShortcut{0, 0x13}, [&](std::uint8_t m) { sets.insert(m); });
  EXPECT_EQ(sets.size(), 16u);
  EXPECT_EQ(std::set<int>(sets.begin(), sets.end()).size(), 16u);

  // With all four modifiers in the shortcut nothing is left to vary, so one set remains.
  sets.clear();
  ForEachStopModifierSet(StopShortcut{kAllStopModifiers, 'S'},
                         [&](std::uint8_t m) { sets.insert(m); });
  EXPECT_EQ(sets, (std::multiset<int>{kAllStopModifiers}));
}

}  // namespace
}  // namespace zeltrak::input
