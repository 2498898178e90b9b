#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "net/SocketError.h"

namespace zeltrak::net {
namespace {

struct TextCase {
  int code;
  const char* expected;
};

TEST(SocketErrorText, FormatsCodeLineBreakAndTableText) {
  const TextCase cases[] = {
      {10013, "Socket-Fehler # 10013\r\nZugriff verweigert."},
      {10004, "Socket-Fehler # 10004\r\nUnterbrochener Systemaufruf."},
      {10022, "Socket-Fehler # 10022\r\nUngültiges Argument."},
      {10024, "Socket-Fehler # 10024\r\nZu viele geöffnete Dateien."},
      {10035, "Socket-Fehler # 10035\r\nDie Operation würde blockieren. "},
      {10047,
       "Socket-Fehler # 10047\r\nDie Adreßfamilie wird von der Protokollfamilie nicht "
       "unterstützt."},
      {10048, "Socket-Fehler # 10048\r\nDie Adresse ist bereits in Gebrauch."},
      {10058,
       "Socket-Fehler # 10058\r\nNach Schließen des Socket kann weder gesendet noch empfangen "
       "werden."},
      {10060, "Socket-Fehler # 10060\r\nZeitüberschreitung bei Verbindung."},
      {10066, "Socket-Fehler # 10066\r\nVerzeichnis ist nicht leer"},
      // Codes outside the table keep their number and show no text.
      {10005, "Socket-Fehler # 10005\r\n"},
      {10067, "Socket-Fehler # 10067\r\n"},
      {11001, "Socket-Fehler # 11001\r\n"},
      {12, "Socket-Fehler # 12\r\n"},
      {-1, "Socket-Fehler # -1\r\n"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(SocketErrorText(c.code), c.expected) << "code " << c.code;
  }
}

TEST(SocketErrorText, UmlautsAreUtf8Bytes) {
  // "ü" must be the two bytes C3 BC, whatever the source file's own encoding was taken as.
  EXPECT_EQ(SocketErrorText(10022),
            std::string("Socket-Fehler # 10022\r\nUng\xC3\xBCltiges Argument."));
  EXPECT_NE(SocketErrorText(10047).find("Adre\xC3\x9F"), std::string::npos);
}

struct ErrnoCase {
  int err;
  int code;
};

TEST(WinsockCodeFromErrno, TranslatesSocketErrors) {
  const ErrnoCase cases[] = {
      {EINTR, 10004},     {EBADF, 10009},        {EACCES, 10013},     {EPERM, 10013},
      {EFAULT, 10014},    {EINVAL, 10022},       {EMFILE, 10024},     {EWOULDBLOCK, 10035},
      {EAGAIN, 10035},    {EINPROGRESS, 10036},  {EALREADY, 10037},   {ENOTSOCK, 10038},
      {EMSGSIZE, 10040},  {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048}, {EADDRNOTAVAIL, 10049},
      {ENETDOWN, 10050},  {ENETUNREACH, 10051},  {ECONNRESET, 10054}, {ENOBUFS, 10055},
      {ETIMEDOUT, 10060}, {ECONNREFUSED, 10061}, {ELOOP, 10062},      {ENAMETOOLONG, 10063},
      {EHOSTDOWN, 10064}, {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(WinsockCodeFromErrno(c.err), c.code) << "errno " << c.err;
  }
}

TEST(WinsockCodeFromErrno, EveryErrnoLandsOnATextOrOutsideTheTable) {
  // A translation into a gap of the table would show the format with an empty text by mistake.
  int translated = 0;
  for (int err = 1; err < 200; ++err) {
    const int code = WinsockCodeFromErrno(err);
    const std::string text = SocketErrorText(code);
    const std::string bare = "Socket-Fehler # " + std::to_string(code) + "\r\n";
    if (code >= 10004 && code <= 10066) {
      ++translated;
      EXPECT_GT(text.size(), bare.size()) << "errno " << err << " -> " << code;
    } else {
      EXPECT_EQ(text, bare) << "errno " << err << " -> " << code;
    }
  }
  // The table's 38 codes, EACCES and EPERM sharing one (EAGAIN/EWOULDBLOCK and
  // EOPNOTSUPP/ENOTSUP are one value each on Linux).
  EXPECT_EQ(translated, 39);
}

}  // namespace
}  // namespace zeltrak::net
