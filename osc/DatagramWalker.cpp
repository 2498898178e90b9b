#include "osc/DatagramWalker.h"

#include <charconv>
#include <utility>

#include "osc/StreamReaders.h"
#include "osc/TraceText.h"

namespace zeltrak::osc {

namespace {

constexpr std::string_view kBundleMark = "#bundle";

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

void UpperCaseAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

DatagramWalker::DatagramWalker(RegionalSettings settings) : settings_(std::move(settings)) {}

void DatagramWalker::Walk(DatagramStream& stream, const Sender& sender, ArgumentSlots& slots,
                          TraceSink& sink, MessageHandler& handler) {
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
    AppendWidth3(line_, static_cast<std::int64_t>(stream.Size()));
    line_ += " from ";
    line_ += sender.address;
    line_ += " on port ";
    AppendDecimal(line_, sender.port);
    writeLine();
  }

  ReadPaddedString(stream, firstString_);
  if (startLine(firstString_)) writeLine();

  const bool bundle = firstString_ == kBundleMark;
  std::int32_t elementSize = 1;
  if (bundle) {
    const std::int64_t tag = ReadInt64BE(stream);
    if (startLine("Time-Tag: ")) {
      AppendTimeTagText(line_, tag, settings_);
      line_ += ' ';
      AppendDecimal(line_, tag);
      writeLine();
    }
    elementSize = ReadInt32BE(stream);
    elementSizeLine(elementSize);
    ReadPaddedString(stream, address_);
  } else {
    std::swap(address_, firstString_);
  }

  if (startLine("Adresse ")) {
    line_ += address_;
    writeLine();
  }

  while (elementSize > 0) {
    MessageCounts counts;
    ReadPaddedString(stream, typeTags_);
    if (startLine("Format-Tag: ")) {
      line_ += typeTags_;
      writeLine();
    }
    if (!typeTags_.empty() && typeTags_[0] == ',') {
      for (std::size_t i = 1; i < typeTags_.size(); ++i) {
        switch (typeTags_[i]) {
          case 'f': {
            const float value = ReadFloat32BE(stream);
            if (startLine("Float: ")) {
              AppendFloatText(line_, value, settings_.decimalSeparator);
              writeLine();
            }
            // Past the last slot the value is shown but has nowhere to go.
            if (counts.FloatCount < kSlotCount) slots.FloatSlots[counts.FloatCount++] = value;
            break;
          }
          case 'i': {
            const std::int32_t value = ReadInt32BE(stream);
            if (startLine("Integer: ")) {
              AppendDecimal(line_, value);
              writeLine();
            }
            if (counts.IntCount < kSlotCount) slots.IntSlots[counts.IntCount++] = value;
            break;
          }
          case 's': {
            ReadPaddedString(stream, stringArg_);
            if (startLine("String: ")) {
              line_ += stringArg_;
              writeLine();
            }
            if (counts.StringCount < kSlotCount) {
              slots.StringSlots[counts.StringCount++].assign(stringArg_);
            }
            break;
          }
          default:
            // Tags we do not decode consume nothing; their bytes are read as what follows.
            break;
        }
      }
    }

    UpperCaseAscii(address_);
    handler.HandleMessage(address_, slots, counts);

    if (!bundle) break;
    elementSize = ReadInt32BE(stream);
    if (elementSize <= 0) break;
    elementSizeLine(elementSize);
    ReadPaddedString(stream, address_);
  }

  // Whatever is left is shown in groups of four; the stream is read to its end either way.
  std::uint8_t group[4];
  for (;;) {
    group[0] = group[1] = group[2] = group[3] = 0;
    if (stream.Read(group, sizeof group) == 0) break;
    if (startLine({})) {
      AppendDumpLine(line_, group);
      writeLine();
    }
  }
}

}  // namespace zeltrak::osc
