#pragma once
// A read-only view over exactly one received datagram, read front to back.
// A read of n bytes delivers what remains, at most n, and never fails.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zeltrak::osc {

class DatagramStream {
 public:
  DatagramStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Copies up to n bytes to dst, advances by that many and returns the count (0 at the end).
  std::size_t Read(void* dst, std::size_t n) {
    const std::size_t left = size_ - position_;
    const std::size_t take = n < left ? n : left;
    if (take != 0) std::memcpy(dst, data_ + position_, take);
    position_ += take;
    return take;
  }

  std::size_t Size() const { return size_; }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return size_ - position_; }
  // The bytes not read yet; lets readers scan without copying.
  const std::uint8_t* Current() const { return data_ + position_; }
  void Skip(std::size_t n) { position_ += n < Remaining() ? n : Remaining(); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace zeltrak::osc
