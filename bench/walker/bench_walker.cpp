// The walker on two typical datagrams, monitor off and on, beside liblo and oscpack decoding
// the same bytes and reading every argument. Prints the ratios and whether the goals hold.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <lo/lo.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "input/CommandStage.h"
#include "input/MappingStage.h"
#include "osc/DatagramWalker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Padded(const char* text) {
  Bytes out(text, text + std::strlen(text));
  do out.push_back(0);
  while (out.size() % 4 != 0);
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// /CURSOR ,ff 0.25 0.75: 20 bytes.
const Bytes kCursor = {0x2F, 0x43, 0x55, 0x52, 0x53, 0x4F, 0x52, 0x00, 0x2C, 0x66,
                       0x66, 0x00, 0x3E, 0x80, 0x00, 0x00, 0x3F, 0x40, 0x00, 0x00};
// #bundle, tag 1, /CURSOR/X ,f 0.5 and /key/down/65 , : 64 bytes.
const Bytes kBundle = Cat({Padded("#bundle"),
                           {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 20},
                           Padded("/CURSOR/X"),
                           {0x2C, 0x66, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 20},
                           Padded("/key/down/65"),
                           {0x2C, 0, 0, 0}});

// /zigsim/touch5 ,ff 0.5 0.5: a controller's address that none of the mappings below names.
const Bytes kController = Cat({Padded("/zigsim/touch5"), Padded(",ff"),
                               {0x3F, 0, 0, 0, 0x3F, 0, 0, 0}});

const Bytes& Datagram(const std::string& name) {
  if (name == "controller") return kController;
  return name == "cursor" ? kCursor : kBundle;
}

// The monitor switch as a flag read in place: each question is a real load, since the flag
// is volatile, as a switch another part of the program may flip.
class BenchSink {
 public:
  explicit BenchSink(bool on) : on_(on) {}
  bool MonitorOn() { return on_; }
  void WriteLine(std::string_view line) {
    benchmark::DoNotOptimize(line.data());
    benchmark::DoNotOptimize(line.size());
  }

 private:
  volatile bool on_;
};

class BenchHandler {
 public:
  void HandleMessage(std::string_view address, const zeltrak::osc::ArgumentSlots& slots,
                     const zeltrak::osc::MessageCounts& counts) {
    benchmark::DoNotOptimize(address.data());
    benchmark::DoNotOptimize(slots.FloatSlots[0]);
    benchmark::DoNotOptimize(counts.FloatCount);
  }
};

// Each contender decodes one datagram per call of Once(); the benchmarks and the counting
// mode run the same code.
class ZeltrakWalk {
 public:
  ZeltrakWalk(const Bytes& bytes, bool monitorOn) : bytes_(bytes), sink_(monitorOn) {}
  bool Once() {
    zeltrak::osc::DatagramStream stream(bytes_.data(), bytes_.size());
    walker_.Walk(stream, {"10.0.0.5", 9000}, slots_, sink_, handler_);
    return true;
  }

 private:
  const Bytes& bytes_;
  zeltrak::osc::DatagramWalker walker_;
  zeltrak::osc::ArgumentSlots slots_;
  BenchSink sink_;
  BenchHandler handler_;
};

// Answers every question at once and keeps nothing: what the desktop costs is not the stage's.
class NullDesktop : public zeltrak::input::DesktopInput {
 public:
  zeltrak::input::CursorReading ReadCursorPos() override { return {true, {5, 5}, 0, {}}; }
  void SetCursorPos(std::int32_t x, std::int32_t) override { benchmark::DoNotOptimize(x); }
  void MouseEvent(zeltrak::input::MouseAction) override {}
  void KeybdEvent(std::uint8_t key, std::uint8_t, zeltrak::input::KeyAction) override {
    benchmark::DoNotOptimize(key);
  }
  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t) override { return 30; }
  std::int32_t ScreenWidth() override { return 1920; }
  std::int32_t ScreenHeight() override { return 1080; }
  std::int32_t MonitorCount() override { return 1; }
  bool MouseWheelPresent() override { return true; }
  void MouseWheel(zeltrak::input::ScrollAxis, std::int32_t) override {}
  void TypeText(std::u32string_view) override {}
  std::optional<zeltrak::input::DesktopRect> MonitorRect(std::int32_t) override { return {}; }
};

// A hundred mappings as a user with a few controllers would load them: TouchOSC's pages
// (faders, toggles, push pads, the XY pad, multitoggles), its newer names, GyrOSC and ZIG SIM,
// ten of them with wildcards.
std::vector<zeltrak::input::MappingDefinition> HundredMappings() {
  using zeltrak::input::MappingAction;
  std::vector<zeltrak::input::MappingDefinition> mappings;
  const auto add = [&](std::string address, MappingAction action) {
    zeltrak::input::MappingDefinition mapping;
    mapping.address = std::move(address);
    mapping.action = action;
    mapping.x = 1;
    mapping.keys = "16+65";
    mappings.push_back(std::move(mapping));
  };
  for (int i = 1; i <= 5; ++i) add("/1/fader" + std::to_string(i), MappingAction::kWheel);
  for (int i = 1; i <= 4; ++i) add("/1/toggle" + std::to_string(i), MappingAction::kButton);
  for (int i = 1; i <= 16; ++i) add("/2/push" + std::to_string(i), MappingAction::kKeys);
  add("/3/xy", MappingAction::kCursor);
  for (int i = 1; i <= 8; ++i) {
    for (int j = 1; j <= 4; ++j) {
      add("/4/multitoggle/" + std::to_string(i) + "/" + std::to_string(j), MappingAction::kButton);
    }
  }
  add("/accxyz", MappingAction::kMove);
  for (int i = 1; i <= 20; ++i) add("/fader" + std::to_string(i), MappingAction::kWheel);
  for (int i = 1; i <= 10; ++i) add("/button" + std::to_string(i), MappingAction::kButton);
  add("/gyrosc/gyro", MappingAction::kMove);
  for (const char* pattern : {"/*/accel", "/*/gyro", "/*/touch0?", "/*/compass", "/*/quaternion",
                              "/gyrosc/button*", "/5/push*", "/6/rotary?", "/xy?", "/page?/xy"}) {
    add(pattern, MappingAction::kMove);
  }
  return mappings;
}

// The window's road from the walker on: the designed commands, then the mappings if any are
// loaded, with Cursorcontrol ticked so both are asked.
class CommandHandler {
 public:
  explicit CommandHandler(bool hundred) {
    if (hundred) mappings_.SetMappings(HundredMappings(), desktop_);
  }
  void HandleMessage(std::string_view address, const zeltrak::osc::ArgumentSlots& slots,
                     const zeltrak::osc::MessageCounts& counts) {
    zeltrak::input::ApplyCommands(address, slots, counts, settings_, desktop_);
    if (mappings_.Empty()) return;
    benchmark::DoNotOptimize(mappings_.Apply(address, slots, counts, settings_, desktop_));
  }

 private:
  NullDesktop desktop_;
  zeltrak::input::MappingStage mappings_;
  zeltrak::input::CursorSettings settings_{true, 0, 1, 5};
};

// The walk, monitor off, with the commands and no mapping or a hundred of them that the
// datagram's addresses do not name.
class MappedWalk {
 public:
  MappedWalk(const Bytes& bytes, bool hundred) : bytes_(bytes), sink_(false), handler_(hundred) {}
  bool Once() {
    zeltrak::osc::DatagramStream stream(bytes_.data(), bytes_.size());
    walker_.Walk(stream, {"10.0.0.5", 9000}, slots_, sink_, handler_);
    return true;
  }

 private:
  const Bytes& bytes_;
  zeltrak::osc::DatagramWalker walker_;
  zeltrak::osc::ArgumentSlots slots_;
  BenchSink sink_;
  CommandHandler handler_;
};

void ReadLoMessage(lo_message message) {
  const int argc = lo_message_get_argc(message);
  const char* types = lo_message_get_types(message);
  lo_arg** argv = lo_message_get_argv(message);
  for (int i = 0; i < argc; ++i) {
    switch (types[i]) {
      case 'f':
        benchmark::DoNotOptimize(argv[i]->f);
        break;
      case 'i':
        benchmark::DoNotOptimize(argv[i]->i);
        break;
      case 's':
        benchmark::DoNotOptimize(&argv[i]->s);
        break;
      default:
        break;
    }
  }
}

bool LoMessage(char* data, std::size_t size) {
  int result = 0;
  benchmark::DoNotOptimize(lo_get_path(data, static_cast<ssize_t>(size)));
  lo_message message = lo_message_deserialise(data, size, &result);
  if (message == nullptr) return false;
  ReadLoMessage(message);
  lo_message_free(message);
  return true;
}

// Debian's liblo 0.31 has no bundle deserialiser, so the bundle's elements are cut out here
// by their sizes and each handed to lo_message_deserialise, as liblo's server does.
class LibloDecode {
 public:
  explicit LibloDecode(const Bytes& bytes) : copy_(bytes) {}
  bool Once() {
    char* data = reinterpret_cast<char*>(copy_.data());
    if (std::strcmp(data, "#bundle") != 0) return LoMessage(data, copy_.size());
    bool ok = true;
    std::size_t at = 16;
    while (at + 4 <= copy_.size()) {
      std::uint32_t size;
      std::memcpy(&size, data + at, 4);
      size = ntohl(size);
      at += 4;
      ok = LoMessage(data + at, size) && ok;
      at += size;
    }
    return ok;
  }

 private:
  Bytes copy_;
};

void ReadOscpackMessage(const osc::ReceivedMessage& message) {
  benchmark::DoNotOptimize(message.AddressPattern());
  for (auto arg = message.ArgumentsBegin(); arg != message.ArgumentsEnd(); ++arg) {
    if (arg->IsFloat()) {
      benchmark::DoNotOptimize(arg->AsFloatUnchecked());
    } else if (arg->IsInt32()) {
      benchmark::DoNotOptimize(arg->AsInt32Unchecked());
    } else if (arg->IsString()) {
      benchmark::DoNotOptimize(arg->AsStringUnchecked());
    }
  }
}

class OscpackDecode {
 public:
  explicit OscpackDecode(const Bytes& bytes) : bytes_(bytes) {}
  bool Once() {
    osc::ReceivedPacket packet(reinterpret_cast<const char*>(bytes_.data()),
                               static_cast<osc::osc_bundle_element_size_t>(bytes_.size()));
    if (packet.IsBundle()) {
      osc::ReceivedBundle bundle(packet);
      benchmark::DoNotOptimize(bundle.TimeTag());
      for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element) {
        if (element->IsMessage()) ReadOscpackMessage(osc::ReceivedMessage(*element));
      }
    } else {
      ReadOscpackMessage(osc::ReceivedMessage(packet));
    }
    return true;
  }

 private:
  const Bytes& bytes_;
};

template <typename Contender, typename... Args>
void Run(benchmark::State& state, const Bytes& bytes, Args... args) {
  Contender contender(bytes, args...);
  for (auto _ : state) {
    if (!contender.Once()) state.SkipWithError("the datagram was rejected");
    benchmark::ClobberMemory();
  }
}

// The counting mode's loop, apart so an instruction counter can be told to count it alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CountedRuns*'
template <typename Contender>
[[gnu::noinline]] void CountedRuns(Contender& contender, long count) {
  for (long i = 0; i < count; ++i) {
    contender.Once();
    benchmark::ClobberMemory();
  }
}

template <typename Contender, typename... Args>
void Count(const Bytes& bytes, long count, Args... args) {
  Contender contender(bytes, args...);
  contender.Once();  // warmed up, as in the benchmark
  CountedRuns(contender, count);
}

// Keeps each benchmark's time (the median when repeated) for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = run.GetAdjustedCPUTime();
      } else {
        single_[name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  double Time(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    if (auto it = single_.find(name); it != single_.end()) return it->second;
    return 0;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> single_;
};

}  // namespace

// bench_walker --count=N DATAGRAM/CONTENDER: runs one contender N times and nothing else, for
// an instruction counter.
int CountOnly(long count, const std::string& name) {
  const auto slash = name.find('/');
  const std::string datagram = name.substr(0, slash);
  const std::string contender = slash == std::string::npos ? "" : name.substr(slash + 1);
  if (datagram != "cursor" && datagram != "bundle" && datagram != "controller") return 1;
  const Bytes& bytes = Datagram(datagram);
  if (contender == "zeltrak_monitor_off")
    Count<ZeltrakWalk>(bytes, count, false);
  else if (contender == "zeltrak_monitor_on")
    Count<ZeltrakWalk>(bytes, count, true);
  else if (contender == "mappings_none")
    Count<MappedWalk>(bytes, count, false);
  else if (contender == "mappings_100")
    Count<MappedWalk>(bytes, count, true);
  else if (contender == "liblo")
    Count<LibloDecode>(bytes, count);
  else if (contender == "oscpack")
    Count<OscpackDecode>(bytes, count);
  else
    return 1;
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--count=", 8) == 0) {
    if (CountOnly(std::atol(argv[1] + 8), argv[2]) == 0) return 0;
    std::fprintf(stderr,
                 "usage: bench_walker --count=N {cursor,bundle,controller}/{zeltrak_monitor_off,"
                 "zeltrak_monitor_on,mappings_none,mappings_100,liblo,oscpack}\n");
    return 1;
  }
  for (const char* datagram : {"cursor", "bundle"}) {
    const std::string d = datagram;
    const Bytes& bytes = Datagram(d);
    benchmark::RegisterBenchmark((d + "/zeltrak_monitor_off").c_str(),
                                 [&bytes](auto& s) { Run<ZeltrakWalk>(s, bytes, false); });
    benchmark::RegisterBenchmark((d + "/zeltrak_monitor_on").c_str(),
                                 [&bytes](auto& s) { Run<ZeltrakWalk>(s, bytes, true); });
    benchmark::RegisterBenchmark((d + "/liblo").c_str(),
                                 [&bytes](auto& s) { Run<LibloDecode>(s, bytes); });
    benchmark::RegisterBenchmark((d + "/oscpack").c_str(),
                                 [&bytes](auto& s) { Run<OscpackDecode>(s, bytes); });
  }
  for (const char* datagram : {"cursor", "bundle", "controller"}) {
    const std::string d = datagram;
    const Bytes& bytes = Datagram(d);
    benchmark::RegisterBenchmark((d + "/mappings_none").c_str(),
                                 [&bytes](auto& s) { Run<MappedWalk>(s, bytes, false); });
    benchmark::RegisterBenchmark((d + "/mappings_100").c_str(),
                                 [&bytes](auto& s) { Run<MappedWalk>(s, bytes, true); });
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nRatios per datagram (CPU time, median if repeated; goal in brackets)\n");
  bool allMet = true;
  // A ratio whose two contenders were not both run (a --benchmark_filter) is left out.
  const auto ratio = [&](const char* datagram, const char* text, const std::string& slow,
                         const std::string& fast, double goal, bool atLeast) {
    const std::string d = datagram;
    const double slowTime = reporter.Time(d + "/" + slow);
    const double fastTime = reporter.Time(d + "/" + fast);
    if (slowTime <= 0 || fastTime <= 0) return;
    const double value = slowTime / fastTime;
    const bool met = atLeast ? value >= goal : value <= goal;
    allMet = allMet && met;
    std::printf("%-7s %-21s = %6.2fx  [%s %g]%*s%s\n", datagram, text, value,
                atLeast ? ">=" : "<=", goal, goal < 10 && goal != static_cast<int>(goal) ? 2 : 4,
                "", met ? "met" : "MISSED");
  };
  for (const char* datagram : {"cursor", "bundle"}) {
    ratio(datagram, "liblo / monitor off", "liblo", "zeltrak_monitor_off", 6, true);
    ratio(datagram, "oscpack / monitor off", "oscpack", "zeltrak_monitor_off", 1.5, true);
    ratio(datagram, "monitor on / liblo", "zeltrak_monitor_on", "liblo", 3, false);
  }
  // Unmapped traffic: the commands' walk with a hundred mappings loaded beside it with none.
  for (const char* datagram : {"cursor", "bundle", "controller"}) {
    ratio(datagram, "100 mappings / none", "mappings_100", "mappings_none", 1.1, false);
  }
  return allMet ? 0 : 2;
}
