// zeltrak-trace: the monitor log without the window. Walks OSC datagrams from the network or
// from files with the same walker and prints every trace line to standard output.

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "locale/SystemRegionalSettings.h"
#include "osc/DatagramWalker.h"
#include "tools/DatagramFile.h"
#include "tools/TraceHost.h"
#include "tools/TraceOptions.h"
#include "tools/TraceOutput.h"
#include "tools/UdpTraceListener.h"
#include "window/MappingFile.h"

namespace {

using zeltrak::tools::TraceOptions;

int TraceFiles(const TraceOptions& options, zeltrak::osc::DatagramWalker& walker,
               zeltrak::osc::ArgumentSlots& slots, zeltrak::tools::LineBuffer& out,
               zeltrak::tools::ActionPrinter& handler) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& path : options.files) {
    if (const std::string problem = zeltrak::tools::ReadDatagramFile(path, bytes);
        !problem.empty()) {
      std::fprintf(stderr, "zeltrak-trace: cannot read '%s': %s\n", path.c_str(), problem.c_str());
      return 1;
    }
    zeltrak::osc::DatagramStream stream(bytes.data(), bytes.size());
    walker.Walk(stream, {options.fromAddress, options.fromPort}, slots, out, handler);
    out.FlushTo(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  zeltrak::tools::UseBinaryStandardOutput();

  const zeltrak::tools::ParsedOptions parsed =
      zeltrak::tools::ParseTraceOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::fprintf(stderr, "zeltrak-trace: %s\n\n%s", parsed.error.c_str(),
                 zeltrak::tools::TraceUsage().c_str());
    return 2;
  }
  const TraceOptions& options = parsed.options;
  if (options.help) {
    std::fputs(zeltrak::tools::TraceUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("zeltrak-trace %s\n", ZELTRAK_VERSION);
    return 0;
  }

  std::unique_ptr<zeltrak::input::DesktopInput> live;
  if (options.live) {
    live = zeltrak::tools::OpenLiveDesktop();
    if (!live) {
      std::fputs("zeltrak-trace: --live acts on a Windows desktop; this build has none\n", stderr);
      return 2;
    }
  }

  zeltrak::osc::DatagramWalker walker(zeltrak::locale::SystemRegionalSettings());
  zeltrak::osc::ArgumentSlots slots;
  // A terminal would act on control characters from the wire; a file or a pipe gets the bytes
  // as they came, for tools that read them.
  zeltrak::tools::LineBuffer out(options.raw, zeltrak::tools::StandardOutputIsTerminal());
  const zeltrak::input::CursorSettings settings{true, options.sourceX, options.sourceY,
                                                options.sourceLeft};
  zeltrak::tools::ActionPrinter handler(out, options.actions, settings, options.screenWidth,
                                        options.screenHeight, live.get());
  if (!options.mappingsFile.empty()) {
    const zeltrak::window::MappingFileRead read =
        zeltrak::window::ReadMappingFile(options.mappingsFile);
    if (!read.content) {
      std::fprintf(stderr, "zeltrak-trace: %s\n",
                   zeltrak::window::MappingFileErrorText(read.error,
                                                         zeltrak::locale::Language::kEnglish)
                       .c_str());
      return 2;
    }
    handler.SetMappings(read.content->mappings);
  }

  if (!options.files.empty()) return TraceFiles(options, walker, slots, out, handler);

  if (options.live && options.allow.empty()) {
    // Nobody is asked here whom to trust, so only this machine's programs steer; the others
    // are traced, with the calls they would make.
    handler.LiveOnlyForLoopback(true);
    std::fputs("zeltrak-trace: --live without --allow acts only for senders on this machine "
               "(127.0.0.0/8); others are traced without acting\n",
               stderr);
  }
  zeltrak::net::SenderFilter filter(options.allow);
  const zeltrak::tools::ListenResult result = zeltrak::tools::ListenAndTrace(
      options.port, options.bindAddress, filter, walker, slots, out, handler);
  if (result.exitCode != 0) std::fprintf(stderr, "zeltrak-trace: %s\n", result.error.c_str());
  return result.exitCode;
}
