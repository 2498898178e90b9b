// A controller's traffic (TouchOSC's "Simple" layout: faders, push pads, the XY pad, the
// accelerometer) walked with the monitor off, beside the same walk that also records each
// message in the Mappings window's seen list, as the window model does. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "input/MappingStage.h"
#include "input/recording/RecordingDesktop.h"
#include "osc/DatagramWalker.h"
#include "window/MappingsModel.h"
#include "window/WindowModel.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The do loop puts at least one zero after the text even when its length is already a multiple of
// four, as OSC strings need: ",fff" takes 8 bytes, "/1/fader1" takes 12. It measures the whole
// buffer, so the buffer must hold a multiple of four bytes on entry.
void Padded(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  do out.push_back(0);
  while (out.size() % 4 != 0);
}

// Copies the bits out and appends them highest byte first, OSC's big-endian order, whatever the
// host's own order.
void Float(Bytes& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// One datagram per control, with values that change from one to the next.
std::vector<Bytes> Traffic() {
  std::vector<std::pair<std::string, int>> controls;
  for (int i = 1; i <= 5; ++i) controls.push_back({"/1/fader" + std::to_string(i), 1});
  for (int i = 1; i <= 16; ++i) controls.push_back({"/2/push" + std::to_string(i), 1});
  controls.push_back({"/3/xy", 2});
  controls.push_back({"/accxyz", 3});
  std::vector<Bytes> datagrams;
  // Four rounds over 23 controls give 92 datagrams. The XY pad, for one, carries about 0.013 and
  // 0.113 in round 0 and 0.313 and 0.413 in round 3.
  for (int round = 0; round < 4; ++round) {
    for (const auto& [address, floats] : controls) {
      Bytes bytes;
      Padded(bytes, address);
      Padded(bytes, "," + std::string(static_cast<std::size_t>(floats), 'f'));
      for (int f = 0; f < floats; ++f) Float(bytes, 0.1f * static_cast<float>(round + f) + 0.013f);
      datagrams.push_back(std::move(bytes));
    }
  }
  return datagrams;
}

class QuietSink {
 public:
  bool MonitorOn() { return false; }
  void WriteLine(std::string_view) {}
};

class NoHandler {
 public:
  // Marks the decoded values as used, so the compiler can't drop the walk's work as dead.
  void HandleMessage(std::string_view address, const zeltrak::osc::ArgumentSlots& slots,
                     const zeltrak::osc::MessageCounts& counts) {
    benchmark::DoNotOptimize(address.data());
    benchmark::DoNotOptimize(slots.FloatSlots[0]);
    benchmark::DoNotOptimize(counts.FloatCount);
  }
};

// Holds only a reference, so the model must outlive it.
class Recorder {
 public:
  explicit Recorder(zeltrak::window::MappingsModel& model) : model_(model) {}
  void HandleMessage(std::string_view address, const zeltrak::osc::ArgumentSlots& slots,
                     const zeltrak::osc::MessageCounts& counts) {
    model_.Record(address, slots, counts);
  }

 private:
  zeltrak::window::MappingsModel& model_;
};

// Traffic, walker and slots are set up before the loop, so the timed part is one datagram's
// stream, walk and handler call.
template <typename Handler>
void Walk(benchmark::State& state, Handler& handler) {
  const std::vector<Bytes> traffic = Traffic();
  zeltrak::osc::DatagramWalker walker{zeltrak::osc::RegionalSettings{}};
  zeltrak::osc::ArgumentSlots slots;
  QuietSink sink;
  std::size_t next = 0;
  for (auto _ : state) {
    const Bytes& bytes = traffic[next];
    // Wraps by comparison, which spares the timed loop a division: after index 91 comes 0.
    next = next + 1 == traffic.size() ? 0 : next + 1;
    zeltrak::osc::DatagramStream stream(bytes.data(), bytes.size());
    walker.Walk(stream, {"10.0.0.5", 9000}, slots, sink, handler);
    benchmark::ClobberMemory();
  }
}

void WalkAlone(benchmark::State& state) {
  NoHandler handler;
  Walk(state, handler);
}

// One model serves the whole loop, so from the second round on Record is handed addresses it was
// given before.
void WalkAndRecord(benchmark::State& state) {
  zeltrak::input::RecordingDesktop desktop;
  zeltrak::input::MappingStage stage;
  zeltrak::window::MappingActivity activity;
  zeltrak::window::MappingsModel model(stage, desktop, activity,
                                       zeltrak::locale::Language::kEnglish, {});
  Recorder handler(model);
  Walk(state, handler);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the library reports the single runs first and the aggregates after them,
      // so the median overwrites the last single time; mean and deviation are passed over.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    const auto found = times_.find(name);
    // Zero stands for a benchmark that left no time, such as one filtered out or failed.
    return found != times_.end() ? found->second : 0;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("touchosc/walk", WalkAlone);
  benchmark::RegisterBenchmark("touchosc/walk_and_record_seen", WalkAndRecord);
  // Initialize takes the library's own flags out of argv, so whatever is left counts as
  // unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double alone = reporter.Time("touchosc/walk");
  const double recorded = reporter.Time("touchosc/walk_and_record_seen");
  // Both times are needed, which also keeps the division from a zero divisor. An iteration walks
  // one single-message datagram, so times of 50 and 80 print 1.60x and 30.0 ns more per message.
  if (alone > 0 && recorded > 0) {
    std::printf("\nwalk and record / walk alone = %.2fx (%.1f ns more per message)\n",
                recorded / alone, recorded - alone);
  }
  return 0;
}
