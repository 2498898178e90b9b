#include <charconv>
#include <cmath>
#include <cstdint>

#include "osc/FloatTextExact.h"
#include "osc/TraceText.h"

namespace zeltrak::osc {

namespace {

constexpr int kDecimals = 7;
constexpr int kSignificantDigits = 18;
// Below this the double product |v| * 1e7 is off by less than 0.02 from the exact value.
constexpr double kFastLimit = 16777216.0;  // 2^24
// Half-integers closer than this go the exact way: the product's error and the 18-digit
// pre-rounding could decide them differently.
constexpr double kTieMargin = 0.05;

bool AppendSpecial(std::string& out, float value) {
  if (std::isnan(value)) {
    out += "NAN";
    return true;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return true;
  }
  return false;
}

void AppendZero(std::string& out, const std::string& decimalSeparator) {
  out += '0';
  out += decimalSeparator;
  out.append(kDecimals, '0');
}

// The magnitude in units of 1e-7, rounded; false when it lies too close to a tie to trust.
bool TryScaledFast(double magnitude, std::uint64_t& scaled) {
  if (!(magnitude < kFastLimit)) return false;
  const double y = magnitude * 1e7;
  const double whole = std::floor(y);
  if (std::fabs(y - whole - 0.5) <= kTieMargin) return false;
  scaled = static_cast<std::uint64_t>(std::floor(y + 0.5));
  return true;
}

void AppendScaled(std::string& out, bool negative, std::uint64_t scaled,
                  const std::string& decimalSeparator) {
  if (scaled == 0) {
    AppendZero(out, decimalSeparator);
    return;
  }
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  std::uint64_t rest = scaled;
  for (int i = 0; i < kDecimals; ++i) {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  char* fraction = p;
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) out += '-';
  out.append(p, fraction);
  out += decimalSeparator;
  out.append(fraction, end);
}

}  // namespace

void AppendFloatTextExact(std::string& out, float value, const std::string& decimalSeparator) {
  if (AppendSpecial(out, value)) return;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude == 0) {
    AppendZero(out, decimalSeparator);
    return;
  }

  // 18 significant digits, exactly rounded to nearest with ties to even: "d.ddd...e±x".
  char text[48];
  const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, kSignificantDigits - 1);
  char mantissa[kSignificantDigits];
  mantissa[0] = text[0];
  for (int i = 1; i < kSignificantDigits; ++i) mantissa[i] = text[i + 1];
  // The exponent follows as "e", a sign and at least two digits.
  const char* sign = text + kSignificantDigits + 2;
  int exponent = 0;
  std::from_chars(sign + 1, result.ptr, exponent);
  if (*sign == '-') exponent = -exponent;

  if (exponent >= kSignificantDigits) {
    if (negative) out += '-';
    out += mantissa[0];
    int last = kSignificantDigits - 1;
    while (last > 0 && mantissa[last] == '0') --last;
    if (last > 0) {
      out += decimalSeparator;
      out.append(mantissa + 1, mantissa + last + 1);
    }
    out += 'E';
    char power[8];
    out.append(power, std::to_chars(power, power + sizeof power, exponent).ptr);
    return;
  }

  // Fixed point: integerDigits digits before the point, seven after, plus room for a carry.
  const int integerDigits = exponent >= 0 ? exponent + 1 : 1;
  const int width = integerDigits + kDecimals;
  char fixed[1 + kSignificantDigits + kDecimals];
  char* digits = fixed + 1;
  fixed[0] = '0';
  for (int j = 0; j < width; ++j) digits[j] = '0';
  // Mantissa digit i has weight 10^(exponent - i); position j has weight 10^(integerDigits-1-j).
  const int shift = integerDigits - 1 - exponent;
  for (int i = 0; i < kSignificantDigits; ++i) {
    const int j = shift + i;
    if (j >= 0 && j < width) digits[j] = mantissa[i];
  }
  // The digit right after the seventh decimal decides, 5 and up rounding up.
  const int roundingIndex = exponent + kDecimals + 1;
  if (roundingIndex >= 0 && roundingIndex < kSignificantDigits && mantissa[roundingIndex] >= '5') {
    int j = width - 1;
    while (j >= 0 && digits[j] == '9') digits[j--] = '0';
    if (j >= 0) {
      ++digits[j];
    } else {
      fixed[0] = '1';
    }
  }

  char* first = fixed[0] == '1' ? fixed : digits;
  char* point = digits + integerDigits;
  bool allZero = true;
  for (char* p = first; p < point + kDecimals; ++p) allZero = allZero && *p == '0';
  if (allZero) {
    AppendZero(out, decimalSeparator);
    return;
  }
  while (first < point - 1 && *first == '0') ++first;
  if (negative) out += '-';
  out.append(first, point);
  out += decimalSeparator;
  out.append(point, point + kDecimals);
}

void AppendFloatText(std::string& out, float value, const std::string& decimalSeparator) {
  std::uint64_t scaled = 0;
  if (std::isfinite(value) && TryScaledFast(std::fabs(static_cast<double>(value)), scaled)) {
    AppendScaled(out, std::signbit(value), scaled, decimalSeparator);
    return;
  }
  AppendFloatTextExact(out, value, decimalSeparator);
}

}  // namespace zeltrak::osc
