#pragma once
// Where zeltrak-trace puts its lines: a buffer written to standard output once per datagram,
// and the desktop calls a message would make.

#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/CursorCommand.h"
#include "input/MappingStage.h"
#include "input/recording/RecordingDesktop.h"
#include "osc/ArgumentSlots.h"
#include "tools/LiveDesktop.h"

namespace zeltrak::tools {

class LineBuffer {
 public:
  // `escapeControls` for a terminal: control characters from the wire would act on it
  // (retitle, recolour, move the cursor, break a line), so they are shown as \xHH instead.
  explicit LineBuffer(bool raw, bool escapeControls = false)
      : raw_(raw), escapeControls_(escapeControls) {}

  // The monitor is always on: showing the trace is the tool's whole purpose.
  bool MonitorOn() { return true; }
  // A trace line, Windows-1252, decoded to UTF-8 unless raw; on a terminal its control
  // characters escaped (see IsTerminalControl).
  void WriteLine(std::string_view line);
  // A line that carries a string from the wire, shown as the window shows it: UTF-8 where the
  // whole line is well-formed UTF-8, else decoded as WriteLine does; unchanged when raw.
  void WriteTextLine(std::string_view line);
  // A line of the tool's own, already in the output's encoding.
  void WriteOwnLine(std::string_view line);
  // Writes out and flushes everything buffered; false if the stream failed.
  bool FlushTo(std::FILE* stream);

 private:
  void AppendText(std::string_view bytes);

  bool raw_;
  bool escapeControls_;
  std::string pending_;
};

// The Windows-1252 bytes a terminal takes as control characters: C0, DEL, and the five bytes
// the code page leaves unassigned, which decode to C1 controls.
bool IsTerminalControl(unsigned char byte);

// With `print` set, runs the cursor and key commands, then the mappings given, on a recording
// desktop and writes the calls they made; without, does nothing. Given a `live` desktop, the commands act on it, it
// answers their questions, and the calls written are the ones it was given.
class ActionPrinter {
 public:
  ActionPrinter(LineBuffer& out, bool print, const input::CursorSettings& settings,
                std::int32_t screenWidth, std::int32_t screenHeight,
                input::DesktopInput* live = nullptr);

  // The mappings the messages drive after the commands, as in the window.
  void SetMappings(const std::vector<input::MappingDefinition>& mappings);

  void HandleMessage(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                     const osc::MessageCounts& counts);

  // Live calls only for datagrams of senders on this machine (127.0.0.0/8): nobody is asked
  // here whom to trust. The others' calls are printed as without a live desktop.
  void LiveOnlyForLoopback(bool on) { liveOnlyForLoopback_ = on; }
  // The sender of the datagram whose messages come next (IPv4, host byte order).
  void SenderIs(std::uint32_t address) { senderOnThisMachine_ = (address >> 24) == 127; }

 private:
  input::DesktopInput& Desktop();

  LineBuffer& out_;
  bool print_;
  input::CursorSettings settings_;
  input::RecordingDesktop desktop_;
  std::optional<LiveDesktop> live_;
  bool liveOnlyForLoopback_ = false;
  bool senderOnThisMachine_ = true;
  input::MappingStage mappings_;
};

}  // namespace zeltrak::tools
