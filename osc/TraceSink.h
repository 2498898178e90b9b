#pragma once
// Where the walker's trace lines go, and whether the monitor is on right now. A type, not an
// interface: the walker is built for each sink, so asking costs what the answer costs.

#include <concepts>
#include <string_view>

namespace zeltrak::osc {

template <typename Sink>
concept TraceSink = requires(Sink& sink, std::string_view line) {
  // Asked before every line; no text is built while it answers false.
  { sink.MonitorOn() } -> std::convertible_to<bool>;
  // One line, Windows-1252 bytes, without a line break of its own.
  sink.WriteLine(line);
};

// A sink may also take the lines that carry one string from the wire (the first string, an
// address, the type tags, a string argument) apart, behind their plain ASCII label, to show
// that string as UTF-8 where it is; the others get them through WriteLine.
template <typename Sink>
concept TextTraceSink = TraceSink<Sink> && requires(Sink& sink, std::string_view line) {
  sink.WriteTextLine(line);
};

}  // namespace zeltrak::osc
