// The German socket error texts, keyed by Winsock error numbers.

#include <string>

#include "net/SocketError.h"

namespace zeltrak::net {
namespace {

// An aggregate of a number and a literal pointer, so the whole table can be constexpr and needs no
// construction at startup.
struct CodeText {
  int code;
  // Points at a string literal, so it stays valid for the whole run and nobody frees it.
  const char* text;
};

// Spelling as the system shows it, old orthography ("Adreßfamilie") and missing full stop
// ("nicht leer") included.
constexpr CodeText kSocketErrorTexts[] = {
    {10004, "Unterbrochener Systemaufruf."},
    {10009, "Falsche Dateinummer."},
    {10013, "Zugriff verweigert."},
    {10014, "Falsche Adresse."},
    {10022, "Ungültiges Argument."},
    {10024, "Zu viele geöffnete Dateien."},
    {10035, "Die Operation würde blockieren. "},
    {10036, "Die Operation wird gerade durchgeführt."},
    {10037, "Die Operation wird bereits durchgeführt."},
    {10038, "Socket-Operation auf Nicht-Socket."},
    {10039, "Zieladresse erforderlich."},
    {10040, "Die Botschaft ist zu lang."},
    {10041, "Das Protokoll hat für Socket den falschen Typ."},
    {10042, "Falsche Protokolloption."},
    {10043, "Protokoll wird nicht unterstützt."},
    {10044, "Socket-Typ wird nicht unterstützt."},
    {10045, "Die Operation wird bei Socket nicht unterstützt."},
    {10046, "Die Protokollfamilie wird nicht unterstützt."},
    {10047, "Die Adreßfamilie wird von der Protokollfamilie nicht unterstützt."},
    {10048, "Die Adresse ist bereits in Gebrauch."},
    {10049, "Die angeforderte Adresse kann nicht zugewiesen werden."},
    {10050, "Netzwerk ist ausgefallen."},
    {10051, "Netzwerk ist nicht erreichbar."},
    {10052, "Netz hat die Verbindung verloren oder zurückgesetzt."},
    {10053, "Die Software hat den Abbruch der Verbindung verursacht."},
    {10054, "Die Verbindung wurde von Peer zurückgesetzt."},
    {10055, "Es ist kein Pufferplatz verfügbar."},
    {10056, "Socket ist bereits verbunden."},
    {10057, "Socket ist nicht verbunden."},
    {10058, "Nach Schließen des Socket kann weder gesendet noch empfangen werden."},
    {10059, "Zu viele Referenzen."},
    {10060, "Zeitüberschreitung bei Verbindung."},
    {10061, "Verbindung abgelehnt."},
    {10062, "Zu viele Ebenen von symbolischen Links."},
    {10063, "Dateiname ist zu lang."},
    {10064, "Der Host ist ausgefallen."},
    {10065, "Keine Route zum Host."},
    {10066, "Verzeichnis ist nicht leer"},
};

// Scans the rows from the top, so their order doesn't matter to the lookup; if a code were listed
// twice, the first row would win.
const char* TableText(int code) {
  for (const CodeText& entry : kSocketErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  // An empty literal rather than null, because the caller appends the result to a std::string,
  // which must not be given a null pointer.
  return "";
}

}  // namespace

// Expects a number already in Winsock numbering: 10013 gives "Socket-Fehler # 10013", a line break
// and "Zugriff verweigert.", while a raw errno such as 13 matches no row and leaves nothing after
// the break.
std::string SocketErrorText(int winsockCode) {
  // std::to_string makes the first + a std::string concatenation; adding the bare int would offset
  // the literal's pointer instead.
  return "Socket-Fehler # " + std::to_string(winsockCode) + "\r\n" + TableText(winsockCode);
}

}  // namespace zeltrak::net
