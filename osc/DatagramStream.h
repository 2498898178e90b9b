#pragma once
// A read-only view over exactly one received datagram, read front to back: the one byte
// cursor of the decoding core. The readers take what they need and never read past the end.

#include <cstddef>
#include <cstdint>

namespace zeltrak::osc {

class DatagramStream {
 public:
  DatagramStream(const std::uint8_t* data, std::size_t size)
      : begin_(data), next_(data), end_(data + size) {}

  std::size_t Size() const { return static_cast<std::size_t>(end_ - begin_); }
  std::size_t Position() const { return static_cast<std::size_t>(next_ - begin_); }
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - next_); }
  // The bytes not read yet, so readers look at them in place rather than copy them.
  const std::uint8_t* Current() const { return next_; }
  // `n` is at most Remaining().
  void Skip(std::size_t n) { next_ += n; }
  void SkipToEnd() { next_ = end_; }

 private:
  const std::uint8_t* begin_;
  const std::uint8_t* next_;
  const std::uint8_t* end_;
};

}  // namespace zeltrak::osc
