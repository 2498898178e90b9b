/*
 * Builds the monitor's trace lines as text. Each builder starts the shared line_ afresh, appends
 * its label and value and returns a view of it, so a line must be written out before the next one
 * is built.
 */
#include "osc/DatagramWalker.h"

#include <charconv>
#include <utility>

#include "osc/TraceText.h"

namespace zeltrak::osc {

namespace {

void AppendDecimal(std::string& out, std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room here.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// "%3d": at least three characters, blanks on the left.
void AppendWidth3(std::string& out, std::int64_t value) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // 7 gets two blanks and 42 one; 1024 is kept whole.
  for (auto shown = end - digits; shown < 3; ++shown) out += ' ';
  out.append(digits, end);
}

}  // namespace

// UpperCaseAddress wants eight bytes beyond the address, so 64 serves up to 56.
DatagramWalker::DatagramWalker(RegionalSettings settings) : settings_(std::move(settings)) {
  // The address buffer's size is its room; most addresses fit without ever growing it.
  address_.resize(64);
}

std::string_view DatagramWalker::HeaderLine(std::size_t size, const Sender& sender) {
  line_.assign("Message, Size: ");
  AppendWidth3(line_, static_cast<std::int64_t>(size));
  line_ += " from ";
  line_ += sender.address;
  line_ += " on port ";
  AppendDecimal(line_, sender.port);
  return line_;
}

std::string_view DatagramWalker::TextLine(std::string_view label, std::string_view text) {
  line_.assign(label);
  line_ += text;
  return line_;
}

std::string_view DatagramWalker::DecimalLine(std::string_view label, std::int64_t value) {
  line_.assign(label);
  AppendDecimal(line_, value);
  return line_;
}

std::string_view DatagramWalker::FloatLine(float value) {
  line_.assign("Float: ");
  AppendFloatText(line_, value, settings_.decimalSeparator);
  return line_;
}

std::string_view DatagramWalker::TimeTagLine(std::int64_t tag) {
  line_.assign("Time-Tag: ");
  AppendTimeTagText(line_, tag, settings_);
  line_ += ' ';
  // Shown signed: a tag with its top bit set comes out negative.
  AppendDecimal(line_, tag);
  return line_;
}

// All four bytes are read; DumpRest zero-fills a short last group.
std::string_view DatagramWalker::DumpLine(const std::uint8_t group[4]) {
  line_.clear();
  AppendDumpLine(line_, group);
  return line_;
}

}  // namespace zeltrak::osc
