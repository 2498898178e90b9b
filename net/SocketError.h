#pragma once
// Failures of the UDP service, carrying the system's German texts. Codes use the Winsock
// numbering, so the same failure shows the same text on every desktop.

#include <stdexcept>
#include <string>
#include <utility>

namespace zeltrak::net {

class SocketError : public std::runtime_error {
 public:
  SocketError(int code, const std::string& text, std::string systemText = std::string())
      : std::runtime_error(text), code_(code), systemText_(std::move(systemText)) {}
  int Code() const { return code_; }
  // The system's own words for the failure, where it had any (for zeltrak-trace's messages).
  const std::string& SystemText() const { return systemText_; }

 private:
  int code_;
  std::string systemText_;
};

// "Socket-Fehler # %d\r\n%s" with the table's text for the code (empty when not listed).
std::string SocketErrorText(int winsockCode);
// The Winsock number for a POSIX errno value (for example EACCES -> 10013); POSIX systems only.
int WinsockCodeFromErrno(int err);

inline constexpr const char* kPortInUseText =
    "Socket konnte nicht gebunden werden. Adresse und Port werden bereits benutzt.";
inline constexpr const char* kNoSocketText = "Socket kann nicht zugewiesen werden.";
inline constexpr const char* kNoBindingText = "Es wurde keine Bindung angegeben.";

}  // namespace zeltrak::net
