/*
 * Turns the compositor's stream positions into a desktop that starts at (0, 0), and turns desktop
 * positions back into a stream and a point inside it. The constructor fixes the origin and size
 * that the other methods rely on.
 */
#include "input/portal/StreamLayout.h"

#include <algorithm>
#include <limits>

namespace zeltrak::input::portal {

StreamLayout::StreamLayout(std::vector<PortalStream> streams) {
  // A stream without a size cannot hold a position.
  std::erase_if(streams, [](const PortalStream& s) { return s.width <= 0 || s.height <= 0; });
  streams_ = std::move(streams);
  if (streams_.empty()) return;
  std::int32_t right = std::numeric_limits<std::int32_t>::min();
  std::int32_t bottom = right;
  // Starting from the opposite extremes lets the first stream set all four edges, even at negative
  // coordinates.
  left_ = top_ = std::numeric_limits<std::int32_t>::max();
  for (const PortalStream& s : streams_) {
    left_ = std::min(left_, s.x);
    top_ = std::min(top_, s.y);
    right = std::max(right, s.x + s.width);
    bottom = std::max(bottom, s.y + s.height);
  }
  width_ = right - left_;
  height_ = bottom - top_;
}

std::vector<DesktopRect> StreamLayout::Monitors() const {
  std::vector<DesktopRect> boxes;
  for (const PortalStream& s : streams_) {
    boxes.push_back({s.x - left_, s.y - top_, s.width, s.height});
  }
  return boxes;
}

bool StreamLayout::Locate(std::int32_t x, std::int32_t y, StreamPoint& out) const {
  if (streams_.empty()) return false;
  // Back to compositor coordinates: with left_ at -1920, desktop x 2000 becomes 80. The sum is
  // 64-bit so a far-off position cannot overflow.
  const std::int64_t lx = std::int64_t{left_} + x;
  const std::int64_t ly = std::int64_t{top_} + y;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const PortalStream& s : streams_) {
    // Clamping to the last pixel leaves a position inside the stream unchanged, at distance 0.
    const std::int64_t cx = std::clamp<std::int64_t>(lx, s.x, std::int64_t{s.x} + s.width - 1);
    const std::int64_t cy = std::clamp<std::int64_t>(ly, s.y, std::int64_t{s.y} + s.height - 1);
    const std::int64_t distance = (cx - lx) * (cx - lx) + (cy - ly) * (cy - ly);
    // On a tie the earlier stream wins.
    if (distance < best) {
      best = distance;
      out = {s.node, static_cast<double>(cx - s.x), static_cast<double>(cy - s.y)};
    }
  }
  return true;
}

}  // namespace zeltrak::input::portal
