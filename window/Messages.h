#pragma once
// The window's messages in the user's language, all in this one place: English, and the German
// texts as they stand for German-speaking users. The layers below raise their errors with
// the German texts; the window puts each into the user's language just before it shows it.
// Trace lines are no messages: they stay byte for byte as they are.

#include <cstddef>
#include <string>
#include <string_view>

#include "locale/UserLanguage.h"

namespace zeltrak::window {

using locale::Language;

// An error text raised below (the socket texts, "Socket-Fehler # %d" CR LF text, "Systemfehler.
// Code: %d." CR LF the system's words, "Unbekannter Fehler") in the language; a text the table
// does not know stays as it is.
std::string InLanguage(std::string_view germanText, Language language);

// The Port line while nothing is bound.
std::string NotBoundText(Language language);

// A listener that could not be started: where (an empty address is every local address), and
// the error's text in the language.
std::string CannotListenText(Language language, std::string_view address, int port,
                             std::string_view reason);

// Set Port refused the port entry's text: it is no whole number, or one outside 0 to 65535.
std::string NotAPortText(Language language, std::string_view entryText, bool wholeNumber);

// The settings could not be saved: `why` names the file or registry key and the reason.
std::string SettingsNotSavedText(Language language, std::string_view why);

// Datagrams from a sender outside --allow were dropped; `last` when later refusals go unnamed.
std::string RefusedSenderText(Language language, std::string_view address, bool last);

// The senders' question and notes. `sender` is "ADDRESS:PORT", with " (HOST)" where known.
std::string SenderQuestionText(Language language, std::string_view sender);
// How many more senders wait for an answer; empty for none.
std::string MoreWaitingText(Language language, std::size_t more);
// In the log when a sender starts waiting.
std::string WaitingSenderNote(Language language, std::string_view sender);
// A sender refused while `waiting` others wait; `last` when later ones go unnamed.
std::string WaitListFullNote(Language language, std::string_view address, std::size_t waiting,
                             bool last);
// Key presses and text kept from the program's own windows.
std::string KeysKeptNote(Language language);
// The mapping file in use could not be read or is invalid (`reason` names the file, the place
// and what is wrong): the mappings are not used and the file is left as it is.
std::string MappingsNotUsedText(Language language, std::string_view reason);

// A mapping the user added or changed was refused, and why.
std::string MappingRefusedText(Language language, std::string_view reason);

// The mapping the user changed is gone (removed meanwhile).
std::string MappingGoneText(Language language);

}  // namespace zeltrak::window
