#include "osc/DatagramWalker.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

#include "osc/ReaderKernels.h"
#include "osc/TraceText.h"

namespace zeltrak::osc {

namespace {

void AppendDecimal(std::string& out, std::int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// "%3d": at least three characters, blanks on the left.
void AppendWidth3(std::string& out, std::int64_t value) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (auto shown = end - digits; shown < 3; ++shown) out += ' ';
  out.append(digits, end);
}

bool IsBundleMark(std::string_view text) {
  if (text.size() != 7) return false;
  // Two overlapping words, so no call to memcmp is left behind.
  std::uint32_t head;
  std::uint32_t tail;
  std::memcpy(&head, text.data(), 4);
  std::memcpy(&tail, text.data() + 3, 4);
  static constexpr char kMark[] = "#bundle";
  std::uint32_t markHead;
  std::uint32_t markTail;
  std::memcpy(&markHead, kMark, 4);
  std::memcpy(&markTail, kMark + 3, 4);
  return head == markHead && tail == markTail;
}

// Eight bytes at once: a to z made upper case, every other byte (0x80 and up included) kept.
std::uint64_t UpperCaseWord(std::uint64_t word) {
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
constexpr std::size_t kAddressSlack = 8;

// Copies the `size` bytes at `src` upper-cased to `dst`, which has room for kAddressSlack more.
// `readable` says how many bytes may be loaded from `src`: when a whole word past the end is
// readable, short addresses are done in one word; the bytes copied past `size` mean nothing.
[[gnu::always_inline]] inline void CopyUpperCase(char* dst, const char* src, std::size_t size,
                                                 std::size_t readable) {
  if (size >= 8) {
    // Whole words; the last one overlaps the one before rather than falling back to bytes.
    for (std::size_t i = 0; i + 8 <= size; i += 8) UpperCaseAt<std::uint64_t>(dst + i, src + i);
    UpperCaseAt<std::uint64_t>(dst + size - 8, src + size - 8);
  } else if (readable >= 8) {
    UpperCaseAt<std::uint64_t>(dst, src);
  } else if (size >= 4) {
    UpperCaseAt<std::uint32_t>(dst, src);
    UpperCaseAt<std::uint32_t>(dst + size - 4, src + size - 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      const char c = src[i];
      dst[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
}

// The trace lines, built only once the monitor has said yes to them. Kept out of line so
// the walk itself stays small while the monitor is off.
[[gnu::noinline]] void WriteHeaderLine(std::string& line, TraceSink& sink, std::size_t size,
                                       const Sender& sender) {
  line.assign("Message, Size: ");
  AppendWidth3(line, static_cast<std::int64_t>(size));
  line += " from ";
  line += sender.address;
  line += " on port ";
  AppendDecimal(line, sender.port);
  sink.WriteLine(line);
}

[[gnu::noinline]] void WriteTextLine(std::string& line, TraceSink& sink, std::string_view label,
                                     std::string_view text) {
  line.assign(label);
  line += text;
  sink.WriteLine(line);
}

[[gnu::noinline]] void WriteDecimalLine(std::string& line, TraceSink& sink, std::string_view label,
                                        std::int64_t value) {
  line.assign(label);
  AppendDecimal(line, value);
  sink.WriteLine(line);
}

[[gnu::noinline]] void WriteFloatLine(std::string& line, TraceSink& sink, float value,
                                      const std::string& decimalSeparator) {
  line.assign("Float: ");
  AppendFloatText(line, value, decimalSeparator);
  sink.WriteLine(line);
}

[[gnu::noinline]] void WriteTimeTagLine(std::string& line, TraceSink& sink, std::int64_t tag,
                                        const RegionalSettings& settings) {
  line.assign("Time-Tag: ");
  AppendTimeTagText(line, tag, settings);
  line += ' ';
  AppendDecimal(line, tag);
  sink.WriteLine(line);
}

// Whatever is left after the messages, shown in groups of four.
[[gnu::noinline]] void DumpRest(const std::uint8_t* next, const std::uint8_t* end, TraceSink& sink,
                                std::string& line) {
  while (next != end) {
    std::uint8_t group[4] = {};
    const std::size_t left = static_cast<std::size_t>(end - next);
    const std::size_t take = left < 4 ? left : 4;
    std::memcpy(group, next, take);
    next += take;
    if (sink.MonitorOn()) {
      line.clear();
      AppendDumpLine(line, group);
      sink.WriteLine(line);
    }
  }
}

// What the parts of one walk share besides the bytes: the caller's objects and the walker's
// reused buffers.
struct WalkContext {
  ArgumentSlots& slots;
  TraceSink& sink;
  MessageHandler& handler;
  const RegionalSettings& settings;
  std::string& line;
  std::string& addressScratch;  // where the address was built if not in one piece
  std::string& typeTagsScratch;
  std::string& stringScratch;
  std::string& upperAddress;  // its size is its room
};

// One message from its type tags on, its address already read: the arguments go to the slots
// and the upper-cased address to the handler.
[[gnu::always_inline]] inline void WalkMessage(kernel::ByteCursor& cursor, std::string_view address,
                                               const WalkContext& c) {
  // Upper-cased first, so only its size need be kept while the arguments are read.
  const std::size_t size = address.size();
  if (c.upperAddress.size() < size + kAddressSlack) [[unlikely]]
    c.upperAddress.resize(size + kAddressSlack);
  // An address that lies in the datagram may be loaded up to the datagram's end.
  const std::size_t readable =
      address.data() == c.addressScratch.data()
          ? size
          : static_cast<std::size_t>(cursor.end -
                                     reinterpret_cast<const std::uint8_t*>(address.data()));
  CopyUpperCase(c.upperAddress.data(), address.data(), size, readable);

  const std::string_view typeTags = kernel::ReadPaddedStringView(cursor, c.typeTagsScratch);
  if (c.sink.MonitorOn()) WriteTextLine(c.line, c.sink, "Format-Tag: ", typeTags);
  // Counted in registers; the handler gets them once the message is read.
  std::int32_t floatCount = 0;
  std::int32_t intCount = 0;
  std::int32_t stringCount = 0;
  if (!typeTags.empty() && typeTags[0] == ',') {
    const char* tag = typeTags.data() + 1;
    const char* const tagsEnd = typeTags.data() + typeTags.size();
    const auto tagCount = static_cast<std::size_t>(tagsEnd - tag);
    // The usual message: no more tags than slots and four bytes left for each. Floats and
    // integers then need neither a bounds check nor a slot check until a string comes.
    if (tagCount <= kSlotCount && cursor.Left() >= 4 * tagCount) [[likely]] {
      for (; tag != tagsEnd; ++tag) {
        if (*tag == 'f') {
          const float value = std::bit_cast<float>(kernel::LoadBigEndian32(cursor.next));
          cursor.next += 4;
          if (c.sink.MonitorOn())
            WriteFloatLine(c.line, c.sink, value, c.settings.decimalSeparator);
          c.slots.FloatSlots[static_cast<std::size_t>(floatCount++)] = value;
        } else if (*tag == 'i') {
          const auto value = static_cast<std::int32_t>(kernel::LoadBigEndian32(cursor.next));
          cursor.next += 4;
          if (c.sink.MonitorOn()) WriteDecimalLine(c.line, c.sink, "Integer: ", value);
          c.slots.IntSlots[static_cast<std::size_t>(intCount++)] = value;
        } else if (*tag == 's') {
          break;  // its length is unknown: the checked loop below goes on from here
        }
        // Any other tag consumes nothing; its bytes are read as what follows.
      }
    }
    for (; tag != tagsEnd; ++tag) {
      // Most arguments are floats, then integers, then strings: tested in that order.
      if (*tag == 'f') {
        const float value = std::bit_cast<float>(kernel::ReadBigEndian32(cursor));
        if (c.sink.MonitorOn()) WriteFloatLine(c.line, c.sink, value, c.settings.decimalSeparator);
        // Past the last slot the value is shown but has nowhere to go.
        if (floatCount < kSlotCount) {
          c.slots.FloatSlots[static_cast<std::size_t>(floatCount++)] = value;
        }
      } else if (*tag == 'i') {
        const auto value = static_cast<std::int32_t>(kernel::ReadBigEndian32(cursor));
        if (c.sink.MonitorOn()) WriteDecimalLine(c.line, c.sink, "Integer: ", value);
        if (intCount < kSlotCount) {
          c.slots.IntSlots[static_cast<std::size_t>(intCount++)] = value;
        }
      } else if (*tag == 's') {
        const std::string_view text = kernel::ReadPaddedStringView(cursor, c.stringScratch);
        if (c.sink.MonitorOn()) WriteTextLine(c.line, c.sink, "String: ", text);
        if (stringCount < kSlotCount) {
          c.slots.StringSlots[static_cast<std::size_t>(stringCount++)].assign(text);
        }
      }
    }
  }
  const MessageCounts counts{floatCount, intCount, stringCount};
  c.handler.HandleMessage({c.upperAddress.data(), size}, c.slots, counts);
}

// A bundle after its mark: time tag, then elements while their sizes are positive. Returns
// where it stopped reading.
[[gnu::noinline]] const std::uint8_t* WalkBundle(kernel::ByteCursor cursor, const WalkContext& c) {
  const auto tag = static_cast<std::int64_t>(kernel::ReadBigEndian64(cursor));
  if (c.sink.MonitorOn()) WriteTimeTagLine(c.line, c.sink, tag, c.settings);
  auto elementSize = static_cast<std::int32_t>(kernel::ReadBigEndian32(cursor));
  if (c.sink.MonitorOn()) WriteDecimalLine(c.line, c.sink, "L\xE4nge ", elementSize);
  std::string_view address = kernel::ReadPaddedStringView(cursor, c.addressScratch);
  if (c.sink.MonitorOn()) WriteTextLine(c.line, c.sink, "Adresse ", address);
  if (elementSize <= 0) return cursor.next;
  for (;;) {
    WalkMessage(cursor, address, c);
    elementSize = static_cast<std::int32_t>(kernel::ReadBigEndian32(cursor));
    if (elementSize <= 0) return cursor.next;
    if (c.sink.MonitorOn()) WriteDecimalLine(c.line, c.sink, "L\xE4nge ", elementSize);
    address = kernel::ReadPaddedStringView(cursor, c.addressScratch);
  }
}

}  // namespace

DatagramWalker::DatagramWalker(RegionalSettings settings) : settings_(std::move(settings)) {
  // The address buffer's size is its room; most addresses fit without ever growing it.
  address_.resize(64);
}

void DatagramWalker::Walk(DatagramStream& datagram, const Sender& sender, ArgumentSlots& slots,
                          TraceSink& sink, MessageHandler& handler) {
  // The walk always reads the datagram to its end, so the stream is done with at once and the
  // bytes are read through a private cursor that can stay in registers.
  kernel::ByteCursor cursor{datagram.Current(), datagram.Current() + datagram.Remaining()};
  datagram.Skip(datagram.Remaining());

  // The monitor is asked before every line; each line is built only after it said yes.
  if (sink.MonitorOn()) WriteHeaderLine(line_, sink, datagram.Size(), sender);
  // Strings are looked at where they lie in the datagram; the readers build one in the
  // scratch buffer named beside them only when its bytes are not in one piece there.
  const std::string_view first = kernel::ReadPaddedStringView(cursor, firstString_);
  if (sink.MonitorOn()) WriteTextLine(line_, sink, {}, first);
  // The context is built in each branch: one shared by both would be kept on the stack.
  if (IsBundleMark(first)) [[unlikely]] {
    cursor.next = WalkBundle(cursor, {slots, sink, handler, settings_, line_, firstString_,
                                      typeTags_, stringArg_, address_});
  } else {
    if (sink.MonitorOn()) WriteTextLine(line_, sink, "Adresse ", first);
    WalkMessage(
        cursor, first,
        {slots, sink, handler, settings_, line_, firstString_, typeTags_, stringArg_, address_});
  }
  if (cursor.next != cursor.end) [[unlikely]]
    DumpRest(cursor.next, cursor.end, sink, line_);
}

}  // namespace zeltrak::osc
