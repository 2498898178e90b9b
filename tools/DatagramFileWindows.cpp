#include "tools/DatagramFile.h"

#include <windows.h>

#include <memory>

namespace zeltrak::tools {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The system's own text for an error, without the line end it comes with.
std::string SystemText(DWORD code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(code);
  return std::string(text, length);
}

std::string KindProblem(DWORD type) {
  if (type == FILE_TYPE_DISK) return std::string();
  if (type == FILE_TYPE_PIPE) return "is a pipe, not a file";
  if (type == FILE_TYPE_CHAR) return "is a device, not a file";
  return "is not a regular file";
}

}  // namespace

std::string ReadRegularFile(const std::string& path, std::span<std::uint8_t> buffer,
                            std::size_t& filled) {
  // A directory opens only with backup semantics; asking first gives the plain reason.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return "is a directory";
  }
  const HANDLE opened =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return SystemText(GetLastError());
  const OwnedHandle file(opened);
  // Pipes and consoles could block: only files on disk are read.
  if (std::string problem = KindProblem(GetFileType(file.get())); !problem.empty()) return problem;

  filled = 0;
  while (filled < buffer.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer.data() + filled, static_cast<DWORD>(buffer.size() - filled),
                  &got, nullptr)) {
      return SystemText(GetLastError());
    }
    if (got == 0) break;
    filled += got;
  }
  return std::string();
}

}  // namespace zeltrak::tools
