#include "input/TextCommand.h"

#include "input/CommandAddress.h"
#include "input/Utf8Text.h"

namespace zeltrak::input {

void ApplyTextCommand(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                      const osc::MessageCounts& counts, DesktopInput& desktop) {
  // Only a string of this very message is typed: an old one would be typed again.
  if (counts.StringCount < 1 || !NamesCommand(upperAddress, kTextCommandAddress)) return;
  const std::u32string text = TypableCharacters(slots.StringSlots[0], kMostTypedCharacters);
  if (!text.empty()) desktop.TypeText(text);
}

}  // namespace zeltrak::input
