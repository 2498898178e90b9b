/*
 * Offers one message to the cursor, key and text commands in that order; no result is looked at,
 * so a match in one does not stop the next.
 */
#include "input/CommandStage.h"

#include "input/KeyCommand.h"
#include "input/TextCommand.h"

namespace zeltrak::input {

void ApplyCommands(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                   const osc::MessageCounts& counts, const CursorSettings& settings,
                   DesktopInput& desktop) {
  ApplyCursorCommand(upperAddress, slots, counts, settings, desktop);
  ApplyKeyCommand(upperAddress, desktop);
  ApplyTextCommand(upperAddress, slots, counts, desktop);
}

}  // namespace zeltrak::input
