#pragma once
// Walks one datagram: a message or a one-level bundle. Stores arguments in the slots, writes
// the trace lines, hands each message to the command stage and dumps what is left.
//
// The walk is built for each sink and handler type, so the monitor question and the
// handler call cost what their own code costs; the trace lines are built out of line, only
// once the monitor has said yes.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "osc/ArgumentSlots.h"
#include "osc/DatagramStream.h"
#include "osc/MessageHandler.h"
#include "osc/RegionalSettings.h"
#include "osc/StreamReaders.h"
#include "osc/TraceSink.h"

namespace zeltrak::osc {

struct Sender {
  std::string_view address;  // dotted decimal
  int port = 0;
};

class DatagramWalker {
 public:
  explicit DatagramWalker(RegionalSettings settings = {});

  // Reads the datagram to its end. (Parameters are never named "slots": Qt makes that word
  // a macro, and this header is read by the window's code.)
  template <TraceSink Sink, MessageHandler Handler>
  void Walk(DatagramStream& datagram, const Sender& sender, ArgumentSlots& argumentSlots,
            Sink& sink, Handler& handler);

 private:
  template <TraceSink Sink, MessageHandler Handler>
  void WalkMessage(DatagramStream& in, std::string_view address, ArgumentSlots& argumentSlots,
                   Sink& sink, Handler& handler);
  template <TraceSink Sink, MessageHandler Handler>
  void WalkBundle(DatagramStream& in, ArgumentSlots& argumentSlots, Sink& sink, Handler& handler);
  template <TraceSink Sink>
  void DumpRest(DatagramStream in, Sink& sink);

  // A line that carries one string from the wire goes to the sink as such where it asks.
  template <TraceSink Sink>
  static void WriteText(Sink& sink, std::string_view line) {
    if constexpr (TextTraceSink<Sink>) {
      sink.WriteTextLine(line);
    } else {
      sink.WriteLine(line);
    }
  }

  // The trace lines, each built in line_ and valid until the next one.
  std::string_view HeaderLine(std::size_t size, const Sender& sender);
  std::string_view TextLine(std::string_view label, std::string_view text);
  std::string_view DecimalLine(std::string_view label, std::int64_t value);
  std::string_view FloatLine(float value);
  std::string_view TimeTagLine(std::int64_t tag);
  std::string_view DumpLine(const std::uint8_t group[4]);

  // The address upper-cased into address_, whose size is its room.
  void UpperCaseAddress(std::string_view address, std::size_t readable);

  RegionalSettings settings_;
  // Reused between datagrams so the hot path allocates nothing once warmed up. Strings are
  // looked at where they lie in the datagram; a reader builds one in the scratch buffer named
  // beside it only when its bytes are not in one piece there.
  std::string firstString_;  // the first string, then a bundle element's address
  std::string typeTags_;
  std::string stringArg_;
  std::string address_;
  std::string line_;
};

namespace detail {

// Eight bytes at once: a to z made upper case, every other byte (0x80 and up included) kept.
inline std::uint64_t UpperCaseWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  // With each byte's top bit cleared no carry crosses into the next byte: the top bit of
  // (b + 0x80 - 'a') says b >= 'a', that of (b + 0x80 - 'z' - 1) says b > 'z'.
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = (fromA ^ pastZ) & ~word & kHighBits;
  return word ^ (lower >> 2);  // clears 0x20, the case bit
}

template <typename Word>
void UpperCaseAt(char* dst, const char* src) {
  Word word;
  std::memcpy(&word, src, sizeof word);
  word = static_cast<Word>(UpperCaseWord(word));
  std::memcpy(dst, &word, sizeof word);
}

// Room kept beyond an address in its buffer, so the copy may end on a whole word.
inline constexpr std::size_t kAddressSlack = 8;

}  // namespace detail

// `readable` says how many bytes may be loaded from the address: when a whole word past its
// end is readable, a short address is done in one word; the bytes copied past its size mean
// nothing.
[[gnu::always_inline]] inline void DatagramWalker::UpperCaseAddress(std::string_view address,
                                                                    std::size_t readable) {
  const std::size_t size = address.size();
  if (address_.size() < size + detail::kAddressSlack) [[unlikely]]
    address_.resize(size + detail::kAddressSlack);
  char* const dst = address_.data();
  const char* const src = address.data();
  if (size >= 8) {
    // Whole words; the last one overlaps the one before rather than falling back to bytes.
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      detail::UpperCaseAt<std::uint64_t>(dst + i, src + i);
    }
    detail::UpperCaseAt<std::uint64_t>(dst + size - 8, src + size - 8);
  } else if (readable >= 8) {
    detail::UpperCaseAt<std::uint64_t>(dst, src);
  } else if (size >= 4) {
    detail::UpperCaseAt<std::uint32_t>(dst, src);
    detail::UpperCaseAt<std::uint32_t>(dst + size - 4, src + size - 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      const char c = src[i];
      dst[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
}

template <TraceSink Sink, MessageHandler Handler>
void DatagramWalker::Walk(DatagramStream& datagram, const Sender& sender,
                          ArgumentSlots& argumentSlots, Sink& sink, Handler& handler) {
  // A private copy of the stream, which can stay in registers; the walk always reads the
  // datagram to its end.
  DatagramStream in = datagram;
  datagram.SkipToEnd();

  // The monitor is asked before every line; each line is built only after it said yes.
  if (sink.MonitorOn()) sink.WriteLine(HeaderLine(in.Size(), sender));
  const std::string_view first = ReadPaddedStringView(in, firstString_);
  if (sink.MonitorOn()) WriteText(sink, TextLine({}, first));
  if (first == "#bundle") [[unlikely]] {
    WalkBundle(in, argumentSlots, sink, handler);
  } else {
    if (sink.MonitorOn()) WriteText(sink, TextLine("Adresse ", first));
    WalkMessage(in, first, argumentSlots, sink, handler);
  }
  if (in.Remaining() != 0) [[unlikely]]
    DumpRest(in, sink);
}

// One message from its type tags on, its address already read: the arguments go to the slots
// and the upper-cased address to the handler.
template <TraceSink Sink, MessageHandler Handler>
[[gnu::always_inline]] inline void DatagramWalker::WalkMessage(DatagramStream& in,
                                                               std::string_view address,
                                                               ArgumentSlots& argumentSlots,
                                                               Sink& sink, Handler& handler) {
  // Upper-cased first, so only its size need be kept while the arguments are read. An
  // address that lies in the datagram may be loaded up to the datagram's end.
  const std::size_t size = address.size();
  UpperCaseAddress(address, address.data() == firstString_.data()
                                ? size
                                : static_cast<std::size_t>(
                                      in.Current() + in.Remaining() -
                                      reinterpret_cast<const std::uint8_t*>(address.data())));

  const std::string_view typeTags = ReadPaddedStringView(in, typeTags_);
  if (sink.MonitorOn()) WriteText(sink, TextLine("Format-Tag: ", typeTags));
  // Counted in registers; the handler gets them once the message is read.
  std::int32_t floatCount = 0;
  std::int32_t intCount = 0;
  std::int32_t stringCount = 0;
  if (!typeTags.empty() && typeTags[0] == ',') {
    for (const char tag : typeTags.substr(1)) {
      // Past the last slot of its kind an argument is shown but has nowhere to go. Any tag
      // other than f, i and s consumes nothing; its bytes are read as what follows.
      if (tag == 'f') {
        const float value = ReadFloat32BE(in);
        if (sink.MonitorOn()) sink.WriteLine(FloatLine(value));
        if (floatCount < kSlotCount) argumentSlots.FloatSlots[floatCount++] = value;
      } else if (tag == 'i') {
        const std::int32_t value = ReadInt32BE(in);
        if (sink.MonitorOn()) sink.WriteLine(DecimalLine("Integer: ", value));
        if (intCount < kSlotCount) argumentSlots.IntSlots[intCount++] = value;
      } else if (tag == 's') {
        const std::string_view text = ReadPaddedStringView(in, stringArg_);
        if (sink.MonitorOn()) WriteText(sink, TextLine("String: ", text));
        if (stringCount < kSlotCount) argumentSlots.StringSlots[stringCount++].assign(text);
      }
    }
  }
  const MessageCounts counts{floatCount, intCount, stringCount, typeTags, address};
  handler.HandleMessage({address_.data(), size}, argumentSlots, counts);
}

// A bundle after its mark: time tag, then elements while their sizes are positive.
template <TraceSink Sink, MessageHandler Handler>
void DatagramWalker::WalkBundle(DatagramStream& in, ArgumentSlots& argumentSlots, Sink& sink,
                                Handler& handler) {
  const std::int64_t tag = ReadInt64BE(in);
  if (sink.MonitorOn()) sink.WriteLine(TimeTagLine(tag));
  std::int32_t elementSize = ReadInt32BE(in);
  if (sink.MonitorOn()) sink.WriteLine(DecimalLine("L\xE4nge ", elementSize));
  std::string_view address = ReadPaddedStringView(in, firstString_);
  if (sink.MonitorOn()) WriteText(sink, TextLine("Adresse ", address));
  if (elementSize <= 0) return;
  for (;;) {
    WalkMessage(in, address, argumentSlots, sink, handler);
    elementSize = ReadInt32BE(in);
    if (elementSize <= 0) return;
    if (sink.MonitorOn()) sink.WriteLine(DecimalLine("L\xE4nge ", elementSize));
    address = ReadPaddedStringView(in, firstString_);
  }
}

// Whatever is left after the messages, shown in groups of four.
template <TraceSink Sink>
void DatagramWalker::DumpRest(DatagramStream in, Sink& sink) {
  while (in.Remaining() != 0) {
    std::uint8_t group[4] = {};
    const std::size_t take = in.Remaining() < 4 ? in.Remaining() : 4;
    std::memcpy(group, in.Current(), take);
    in.Skip(take);
    if (sink.MonitorOn()) sink.WriteLine(DumpLine(group));
  }
}

}  // namespace zeltrak::osc
