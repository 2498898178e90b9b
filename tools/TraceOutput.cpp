#include "tools/TraceOutput.h"

#include "input/CommandStage.h"
#include "locale/Windows1252.h"
#include "locale/WireText.h"

namespace zeltrak::tools {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscape(std::string& out, unsigned char byte) {
  const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  out.append(escape, sizeof escape);
}

}  // namespace

bool IsTerminalControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
         byte == 0x90 || byte == 0x9D;
}

void LineBuffer::AppendText(std::string_view bytes) {
  if (raw_) {
    pending_ += bytes;
  } else {
    locale::AppendUtf8FromWindows1252(pending_, bytes);
  }
}

void LineBuffer::WriteLine(std::string_view line) {
  if (!escapeControls_) {
    AppendText(line);
  } else {
    std::size_t from = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if (!IsTerminalControl(byte)) continue;
      AppendText(line.substr(from, i - from));
      AppendEscape(pending_, byte);
      from = i + 1;
    }
    AppendText(line.substr(from));
  }
  pending_ += '\n';
}

void LineBuffer::WriteTextLine(std::string_view line) {
  if (raw_ || !locale::IsWellFormedUtf8(line)) {
    WriteLine(line);
    return;
  }
  // UTF-8 as it came. A terminal takes C0, DEL and the C1 controls U+0080 to U+009F (C2 80 to
  // C2 9F) as commands, so they are shown as the escapes of their bytes.
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const bool c1 = byte == 0xC2 && i + 1 < line.size() &&
                    static_cast<unsigned char>(line[i + 1]) <= 0x9F;
    if (escapeControls_ && (byte < 0x20 || byte == 0x7F)) {
      AppendEscape(pending_, byte);
    } else if (escapeControls_ && c1) {
      AppendEscape(pending_, byte);
      AppendEscape(pending_, static_cast<unsigned char>(line[++i]));
    } else {
      pending_ += line[i];
    }
  }
  pending_ += '\n';
}

void LineBuffer::WriteOwnLine(std::string_view line) {
  pending_ += line;
  pending_ += '\n';
}

bool LineBuffer::FlushTo(std::FILE* stream) {
  const bool written = pending_.empty() ||
                       std::fwrite(pending_.data(), 1, pending_.size(), stream) == pending_.size();
  pending_.clear();
  return std::fflush(stream) == 0 && written;
}

ActionPrinter::ActionPrinter(LineBuffer& out, bool print, const input::CursorSettings& settings,
                             std::int32_t screenWidth, std::int32_t screenHeight,
                             input::DesktopInput* live)
    : out_(out), print_(print), settings_(settings) {
  desktop_.SetScreenSize(screenWidth, screenHeight);
  if (live != nullptr) live_.emplace(*live, desktop_);
}

input::DesktopInput& ActionPrinter::Desktop() {
  return live_ ? static_cast<input::DesktopInput&>(*live_) : desktop_;
}

void ActionPrinter::SetMappings(const std::vector<input::MappingDefinition>& mappings) {
  mappings_.SetMappings(mappings, Desktop());
  desktop_.ClearCalls();
}

void ActionPrinter::HandleMessage(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                                  const osc::MessageCounts& counts) {
  if (!print_) return;
  // Only this message's calls are kept; the cursor position carries over.
  desktop_.ClearCalls();
  const bool live = live_ && (!liveOnlyForLoopback_ || senderOnThisMachine_);
  input::DesktopInput& desktop = live ? static_cast<input::DesktopInput&>(*live_) : desktop_;
  input::ApplyCommands(upperAddress, slots, counts, settings_, desktop);
  if (!mappings_.Empty()) mappings_.Apply(upperAddress, slots, counts, settings_, desktop);
  desktop.Flush();
  for (const input::DesktopCall& call : desktop_.Calls()) {
    if (call.IsAction()) out_.WriteOwnLine(call.ToString());
  }
}

}  // namespace zeltrak::tools
