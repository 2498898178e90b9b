/*
 * Holds the window's messages as German and English pairs and puts them together in the user's
 * language. InLanguage translates texts that arrive in German from the layers below, by looking
 * them up in a table or by swapping a known beginning. The other functions pick one of the
 * window's own pairs and, where it has places, fill in the caller's values. Nothing here keeps
 * state: the language comes in with each call, and the result is a new string.
 */
#include "window/Messages.h"

#include <cstddef>
#include <initializer_list>
#include <string>

#include "locale/MessageText.h"

namespace zeltrak::window {
namespace {

using Pair = locale::TextPair;
using locale::FillPlaces;
using locale::Pick;

// The texts the layers below raise, with their English. Spelling as it stands, the missing
// full stop and trailing blank included.
constexpr Pair kRaisedTexts[] = {
    {"Socket konnte nicht gebunden werden. Adresse und Port werden bereits benutzt.",
     "Could not bind socket. Address and port are already in use."},
    {"Socket kann nicht zugewiesen werden.", "Cannot allocate socket."},
    {"Es wurde keine Bindung angegeben.", "No bindings specified."},
    {"Unbekannter Fehler", "Unknown error"},
    {"Ein Aufruf einer Betriebssystemfunktion ist fehlgeschlagen",
     "A call to an operating system function failed"},
    {"Unterbrochener Systemaufruf.", "Interrupted system call."},
    {"Falsche Dateinummer.", "Bad file number."},
    {"Zugriff verweigert.", "Access denied."},
    {"Falsche Adresse.", "Bad address."},
    {"Ung\u00fcltiges Argument.", "Invalid argument."},
    {"Zu viele ge\u00f6ffnete Dateien.", "Too many open files."},
    {"Die Operation w\u00fcrde blockieren. ", "Operation would block. "},
    {"Die Operation wird gerade durchgef\u00fchrt.", "Operation now in progress."},
    {"Die Operation wird bereits durchgef\u00fchrt.", "Operation already in progress."},
    {"Socket-Operation auf Nicht-Socket.", "Socket operation on non-socket."},
    {"Zieladresse erforderlich.", "Destination address required."},
    {"Die Botschaft ist zu lang.", "Message too long."},
    {"Das Protokoll hat f\u00fcr Socket den falschen Typ.", "Protocol wrong type for socket."},
    {"Falsche Protokolloption.", "Bad protocol option."},
    {"Protokoll wird nicht unterst\u00fctzt.", "Protocol not supported."},
    {"Socket-Typ wird nicht unterst\u00fctzt.", "Socket type not supported."},
    {"Die Operation wird bei Socket nicht unterst\u00fctzt.", "Operation not supported on socket."},
    {"Die Protokollfamilie wird nicht unterst\u00fctzt.", "Protocol family not supported."},
    {"Die Adre\u00dffamilie wird von der Protokollfamilie nicht unterst\u00fctzt.",
     "Address family not supported by protocol family."},
    {"Die Adresse ist bereits in Gebrauch.", "Address already in use."},
    {"Die angeforderte Adresse kann nicht zugewiesen werden.", "Cannot assign requested address."},
    {"Netzwerk ist ausgefallen.", "Network is down."},
    {"Netzwerk ist nicht erreichbar.", "Network is unreachable."},
    {"Netz hat die Verbindung verloren oder zur\u00fcckgesetzt.", "Net dropped connection or reset."},
    {"Die Software hat den Abbruch der Verbindung verursacht.",
     "Software caused connection abort."},
    {"Die Verbindung wurde von Peer zur\u00fcckgesetzt.", "Connection reset by peer."},
    {"Es ist kein Pufferplatz verf\u00fcgbar.", "No buffer space available."},
    {"Socket ist bereits verbunden.", "Socket is already connected."},
    {"Socket ist nicht verbunden.", "Socket is not connected."},
    {"Nach Schlie\u00dfen des Socket kann weder gesendet noch empfangen werden.",
     "Cannot send or receive after socket is closed."},
    {"Zu viele Referenzen.", "Too many references."},
    {"Zeit\u00fcberschreitung bei Verbindung.", "Connection timed out."},
    {"Verbindung abgelehnt.", "Connection refused."},
    {"Zu viele Ebenen von symbolischen Links.", "Too many levels of symbolic links."},
    {"Dateiname ist zu lang.", "File name too long."},
    {"Der Host ist ausgefallen.", "Host is down."},
    {"Keine Route zum Host.", "No route to host."},
    {"Verzeichnis ist nicht leer", "Directory not empty"},
};

// Texts that begin with a number: the beginning in both languages; what follows the line
// break is looked up again (socket errors) or is the system's own (system errors).
constexpr Pair kRaisedBeginnings[] = {
    {"Socket-Fehler # ", "Socket Error # "},
    {"Systemfehler.  Code: ", "System Error.  Code: "},
};

// The window's own messages; {1}, {2} ... stand for the values.
constexpr Pair kNotBound = {"nicht gebunden", "not bound"};
// The numbers in the braces, not their order in the text, say which value goes where: the port
// stands first in the sentence but is the second value passed.
constexpr Pair kCannotListen = {"UDP-Port {2} auf {1} kann nicht ge\u00f6ffnet werden:\r\n{3}",
                                "Cannot listen on UDP port {2} of {1}:\r\n{3}"};
// Worded to stand inside kCannotListen: the German is in the dative, as "auf" needs it there.
constexpr Pair kEveryAddress = {"allen Adressen (0.0.0.0)", "every address (0.0.0.0)"};
// The entry is quoted because it can be whatever was typed, blanks included; kOutOfRange shows a
// number and needs no quotes.
constexpr Pair kNotAWholeNumber = {
    "\u201e{1}\u201c ist keine Portnummer: keine ganze Zahl. Der Empf\u00e4nger bleibt, wie er ist.",
    "\"{1}\" is not a port number: not a whole number. The listener stays as it is."};
constexpr Pair kOutOfRange = {
    "{1} ist keine Portnummer: Ports gehen von 0 bis 65535. Der Empf\u00e4nger bleibt, wie er ist.",
    "{1} is not a port number: ports go from 0 to 65535. The listener stays as it is."};
constexpr Pair kRefused = {"Datagramme von {1} abgewiesen (nicht in --allow)",
                           "Refused datagrams from {1} (not in --allow)"};
// Repeats the wording of kRefused and adds that later senders go unnamed, so a change to one
// belongs in the other too.
constexpr Pair kRefusedLast = {
    "Datagramme von {1} abgewiesen (nicht in --allow); weitere abgewiesene Absender werden nicht "
    "genannt",
    "Refused datagrams from {1} (not in --allow); further refused senders are not named"};

constexpr Pair kWantsToSteer = {"{1} will diesen Desktop steuern",
                                "{1} wants to steer this desktop"};
// One sender needs a pair of its own, since the German ending and verb change with the number:
// "weiterer wartet", but "weitere warten".
constexpr Pair kOneMoreWaiting = {"1 weiterer wartet", "1 more waiting"};
constexpr Pair kMoreWaiting = {"{1} weitere warten", "{1} more waiting"};
constexpr Pair kWaitingNote = {
    "{1} will diesen Desktop steuern: seine Datagramme werden verworfen, außer Sie erlauben "
    "es",
    "{1} wants to steer this desktop: its datagrams are dropped unless you allow it"};
constexpr Pair kWaitListFull = {
    "Datagramme von {1} abgewiesen ({2} Absender warten schon auf eine Antwort)",
    "Refused datagrams from {1} ({2} senders already wait for an answer)"};
// The longer form of kWaitListFull, with the same places in the same order, so that one call can
// fill either.
constexpr Pair kWaitListFullLast = {
    "Datagramme von {1} abgewiesen ({2} Absender warten schon auf eine Antwort); weitere "
    "abgewiesene Absender werden nicht genannt",
    "Refused datagrams from {1} ({2} senders already wait for an answer); further refused "
    "senders are not listed"};
constexpr Pair kKeysKept = {
    "Tastenbefehle verworfen, solange ein Zeltrak-Fenster den Tastaturfokus hat (seine Schalter "
    "bleiben die des Benutzers)",
    "Key commands dropped while a Zeltrak window has the keyboard focus (its switches stay the "
    "user's)"};
// The reason follows a finished sentence here, so it has to read as a sentence of its own; in
// kMappingRefused it follows a colon.
constexpr Pair kMappingsNotUsed = {
    "Die Zuordnungen werden nicht benutzt, und die Datei bleibt, wie sie ist; \u00c4nderungen im "
    "Fenster Zuordnungen werden nicht gespeichert. {1}",
    "The mappings are not used, and their file is left as it is; changes in the Mappings window "
    "are not saved. {1}"};
constexpr Pair kMappingRefused = {"Die Zuordnung wird nicht \u00fcbernommen: {1}",
                                  "The mapping is not taken: {1}"};
constexpr Pair kMappingGone = {"Diese Zuordnung gibt es nicht mehr.",
                               "That mapping is no longer there."};
// The reason stands in brackets in mid-sentence, so it reads best as a short phrase without a full
// stop.
constexpr Pair kSettingsNotSaved = {
    "Die Einstellungen k\u00f6nnen nicht gespeichert werden ({1}). Zeltrak arbeitet mit ihnen "
    "weiter, beim n\u00e4chsten Start sind sie aber nicht mehr da.",
    "The settings cannot be saved ({1}). Zeltrak works on with them, but they will not be "
    "there at the next start."};

}  // namespace

// German comes back unchanged, as the texts are raised in German. For English, a whole-text match
// is tried first, then the beginnings that precede a number. "Socket-Fehler # 10048", CR LF, "Die
// Adresse ist bereits in Gebrauch." becomes "Socket Error # 10048", CR LF, "Address already in
// use."
std::string InLanguage(std::string_view germanText, Language language) {
  if (language == Language::kGerman) return std::string(germanText);
  // The match is byte for byte, so an entry must keep the exact spelling of the raised text, down
  // to a trailing blank; one differing character leaves the message in German.
  for (const Pair& pair : kRaisedTexts) {
    if (pair.german == germanText) return std::string(pair.english);
  }
  // The loop variable has to be a reference: further down its address is compared with the first
  // entry's to tell socket errors from system errors. A copy would never match, and the socket
  // entry must stay first in the array.
  for (const Pair& beginning : kRaisedBeginnings) {
    if (!germanText.starts_with(beginning.german)) continue;
    const std::size_t lineBreak = germanText.find("\r\n");
    std::string text(beginning.english);
    // Without a second line, whatever follows the beginning is kept as it came.
    if (lineBreak == std::string_view::npos) {
      text += germanText.substr(beginning.german.size());
      return text;
    }
    // Copies the number together with its line break. In the example the beginning is 16
    // characters long and the break is at 21, so 21 + 2 - 16 = 7 characters are taken: "10048", CR
    // and LF. The length cannot go below zero, because the beginnings contain no line break and
    // the first one found lies after them.
    text += germanText.substr(beginning.german.size(), lineBreak + 2 - beginning.german.size());
    // For a socket error this goes through InLanguage again, which comes to an end because the
    // rest is shorter than the text it was cut from. A second line that the table does not know
    // stays German under the English first line.
    const std::string_view rest = germanText.substr(lineBreak + 2);
    // A socket error's second line is the table's; a system error's is the system's own.
    text += &beginning == &kRaisedBeginnings[0] ? InLanguage(rest, language) : std::string(rest);
    return text;
  }
  // An unknown text is shown in German rather than dropped, so the user still sees that something
  // failed.
  return std::string(germanText);
}

std::string NotBoundText(Language language) { return std::string(Pick(kNotBound, language)); }

std::string CannotListenText(Language language, std::string_view address, int port,
                             std::string_view reason) {
  const std::string where = address.empty() ? std::string(Pick(kEveryAddress, language))
                                            : std::string(address);
  return FillPlaces(Pick(kCannotListen, language), {where, std::to_string(port), reason});
}

// wholeNumber tells which check the entry failed: "abc" with false is reported as not a whole
// number, 70000 with true as outside 0 to 65535. The function does not look at the entry itself,
// so the flag has to fit it.
std::string NotAPortText(Language language, std::string_view entryText, bool wholeNumber) {
  return FillPlaces(Pick(wholeNumber ? kOutOfRange : kNotAWholeNumber, language), {entryText});
}

// The caller decides when the limit of named senders is reached; nothing is counted here.
std::string RefusedSenderText(Language language, std::string_view address, bool last) {
  return FillPlaces(Pick(last ? kRefusedLast : kRefused, language), {address});
}

std::string SenderQuestionText(Language language, std::string_view sender) {
  return FillPlaces(Pick(kWantsToSteer, language), {sender});
}

// Gives an empty text for 0, "1 more waiting" for 1 and "3 more waiting" for 3, so a caller can
// show the result without a check for zero.
std::string MoreWaitingText(Language language, std::size_t more) {
  if (more == 0) return std::string();
  if (more == 1) return std::string(Pick(kOneMoreWaiting, language));
  return FillPlaces(Pick(kMoreWaiting, language), {std::to_string(more)});
}

std::string WaitingSenderNote(Language language, std::string_view sender) {
  return FillPlaces(Pick(kWaitingNote, language), {sender});
}

// The address fills {1} and the number of waiting senders {2}, in the short and the long form
// alike.
std::string WaitListFullNote(Language language, std::string_view address, std::size_t waiting,
                             bool last) {
  return FillPlaces(Pick(last ? kWaitListFullLast : kWaitListFull, language),
              {address, std::to_string(waiting)});
}

std::string KeysKeptNote(Language language) { return std::string(Pick(kKeysKept, language)); }

// The reason must already be in the same language, as it is put in untranslated;
// MappingsModel::Load makes it with MappingFileErrorText.
std::string MappingsNotUsedText(Language language, std::string_view reason) {
  return FillPlaces(Pick(kMappingsNotUsed, language), {reason});
}

std::string MappingRefusedText(Language language, std::string_view reason) {
  return FillPlaces(Pick(kMappingRefused, language), {reason});
}

// MappingsModel::Change returns this when its index lies past the end of the list.
std::string MappingGoneText(Language language) {
  return std::string(Pick(kMappingGone, language));
}

std::string SettingsNotSavedText(Language language, std::string_view why) {
  return FillPlaces(Pick(kSettingsNotSaved, language), {why});
}

}  // namespace zeltrak::window
