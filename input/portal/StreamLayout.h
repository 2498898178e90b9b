#pragma once
// The monitors a session shares, one stream each, and where a desktop position lands: the
// portal takes absolute positions only relative to a stream.

#include <cstdint>
#include <vector>

#include "input/DesktopInput.h"

namespace zeltrak::input::portal {

struct PortalStream {
  std::uint32_t node = 0;  // the stream's PipeWire node, which names it in the input calls
  std::int32_t x = 0;      // its place in the compositor's logical layout
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const PortalStream&, const PortalStream&) = default;
};

struct StreamPoint {
  std::uint32_t node = 0;
  double x = 0;  // in the stream's pixels
  double y = 0;
  friend bool operator==(const StreamPoint&, const StreamPoint&) = default;
};

// The desktop is the bounding box of the streams, its top-left corner at (0, 0).
class StreamLayout {
 public:
  explicit StreamLayout(std::vector<PortalStream> streams);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::size_t Count() const { return streams_.size(); }
  // The shared monitors as boxes on the desktop.
  std::vector<DesktopRect> Monitors() const;

  // The stream holding the desktop position; a position between monitors goes to the nearest
  // edge of the nearest stream, as a pointer pushed there would stop. Empty layout: nothing.
  bool Locate(std::int32_t x, std::int32_t y, StreamPoint& out) const;

 private:
  std::vector<PortalStream> streams_;
  std::int32_t left_ = 0;
  std::int32_t top_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace zeltrak::input::portal
