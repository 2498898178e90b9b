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
  return text.size() == 7 && std::memcmp(text.data(), "#bundle", 7) == 0;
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

// Copies `text` into `out` upper-cased, reusing out's capacity. Whole words at a time; the
// last word overlaps the one before rather than falling back to single bytes.
void AssignUpperCase(std::string& out, std::string_view text) {
  const std::size_t size = text.size();
  out.resize(size);
  char* dst = out.data();
  const char* src = text.data();
  if (size >= 8) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) UpperCaseAt<std::uint64_t>(dst + i, src + i);
    UpperCaseAt<std::uint64_t>(dst + size - 8, src + size - 8);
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

}  // namespace

DatagramWalker::DatagramWalker(RegionalSettings settings) : settings_(std::move(settings)) {}

void DatagramWalker::Walk(DatagramStream& datagram, const Sender& sender, ArgumentSlots& slots,
                          TraceSink& sink, MessageHandler& handler) {
  // Read through a private cursor: the sink and the handler cannot reach it, so it can stay
  // in registers across their calls. The walk always reads the datagram to its end.
  kernel::ByteCursor cursor{datagram.Current(), datagram.Current() + datagram.Remaining()};
  // Each line is built only once the monitor has said it is on for that line.
  auto startLine = [&](std::string_view label) {
    if (!sink.MonitorOn()) return false;
    line_.assign(label);
    return true;
  };
  auto writeLine = [&] { sink.WriteLine(line_); };
  auto elementSizeLine = [&](std::int32_t size) {
    if (startLine("L\xE4nge ")) {
      AppendDecimal(line_, size);
      writeLine();
    }
  };

  if (startLine("Message, Size: ")) {
    AppendWidth3(line_, static_cast<std::int64_t>(datagram.Size()));
    line_ += " from ";
    line_ += sender.address;
    line_ += " on port ";
    AppendDecimal(line_, sender.port);
    writeLine();
  }

  // Strings are looked at where they lie in the datagram; the readers build one in the
  // scratch buffer named beside them only when its bytes are not in one piece there.
  const std::string_view first = kernel::ReadPaddedStringView(cursor, firstString_);
  if (startLine(first)) writeLine();

  const bool bundle = IsBundleMark(first);
  std::int32_t elementSize = 1;
  std::string_view address = first;  // as received
  if (bundle) {
    const auto tag = static_cast<std::int64_t>(kernel::ReadBigEndian64(cursor));
    if (startLine("Time-Tag: ")) {
      AppendTimeTagText(line_, tag, settings_);
      line_ += ' ';
      AppendDecimal(line_, tag);
      writeLine();
    }
    elementSize = static_cast<std::int32_t>(kernel::ReadBigEndian32(cursor));
    elementSizeLine(elementSize);
    address = kernel::ReadPaddedStringView(cursor, firstString_);
  }

  if (startLine("Adresse ")) {
    line_ += address;
    writeLine();
  }

  while (elementSize > 0) {
    MessageCounts counts;
    const std::string_view typeTags = kernel::ReadPaddedStringView(cursor, typeTags_);
    if (startLine("Format-Tag: ")) {
      line_ += typeTags;
      writeLine();
    }
    if (!typeTags.empty() && typeTags[0] == ',') {
      for (std::size_t i = 1; i < typeTags.size(); ++i) {
        // Most arguments are floats, then integers, then strings: tested in that order.
        const char tag = typeTags[i];
        if (tag == 'f') {
          const float value = std::bit_cast<float>(kernel::ReadBigEndian32(cursor));
          if (startLine("Float: ")) {
            AppendFloatText(line_, value, settings_.decimalSeparator);
            writeLine();
          }
          // Past the last slot the value is shown but has nowhere to go.
          if (counts.FloatCount < kSlotCount) slots.FloatSlots[counts.FloatCount++] = value;
        } else if (tag == 'i') {
          const auto value = static_cast<std::int32_t>(kernel::ReadBigEndian32(cursor));
          if (startLine("Integer: ")) {
            AppendDecimal(line_, value);
            writeLine();
          }
          if (counts.IntCount < kSlotCount) slots.IntSlots[counts.IntCount++] = value;
        } else if (tag == 's') {
          const std::string_view text = kernel::ReadPaddedStringView(cursor, stringArg_);
          if (startLine("String: ")) {
            line_ += text;
            writeLine();
          }
          if (counts.StringCount < kSlotCount) {
            slots.StringSlots[counts.StringCount++].assign(text);
          }
        }
        // Any other tag consumes nothing; its bytes are read as what follows.
      }
    }

    AssignUpperCase(address_, address);
    handler.HandleMessage(address_, slots, counts);

    if (!bundle) break;
    elementSize = static_cast<std::int32_t>(kernel::ReadBigEndian32(cursor));
    if (elementSize <= 0) break;
    elementSizeLine(elementSize);
    address = kernel::ReadPaddedStringView(cursor, firstString_);
  }

  // Whatever is left is shown in groups of four; the datagram is read to its end either way.
  while (cursor.Left() != 0) {
    std::uint8_t group[4] = {};
    const std::size_t take = cursor.Left() < 4 ? cursor.Left() : 4;
    std::memcpy(group, cursor.next, take);
    cursor.next += take;
    if (startLine({})) {
      AppendDumpLine(line_, group);
      writeLine();
    }
  }
  datagram.Skip(datagram.Remaining());
}

}  // namespace zeltrak::osc
