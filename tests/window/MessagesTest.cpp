/*
 * Checks the wording that users read, in English and German. Texts from the network layer arrive
 * in German and pass through InLanguage, which looks up the English or hands back what it does not
 * know. Listed cases pin exact wording, and a sweep over socket codes finds entries without a
 * translation. The window's own messages are built directly in the language asked for, so those
 * tests compare whole sentences, including the inserted values. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "net/SocketError.h"
#include "window/Messages.h"

namespace zeltrak::window {
namespace {

// The German text serves twice: as the input to the lookup and as the expected result when German
// is asked for.
struct Raised {
  const char* what;
  std::string german;  // as raised below, and as German-speaking users see it
  std::string english;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name a failing case; without
// it the struct would be printed as raw bytes.
void PrintTo(const Raised& c, std::ostream* os) { *os << c.what; }

class RaisedTextTest : public testing::TestWithParam<Raised> {};

TEST_P(RaisedTextTest, ShowsInTheUsersLanguage) {
  const Raised& c = GetParam();
  EXPECT_EQ(InLanguage(c.german, Language::kGerman), c.german);
  EXPECT_EQ(InLanguage(c.german, Language::kEnglish), c.english);
}

// A socket error is a heading with the code, a line break and the description. A code the table
// lacks, such as 11001, keeps the heading and has nothing after the break. For a system error only
// the heading is translated, because the words after it come from the system.
INSTANTIATE_TEST_SUITE_P(
    Texts, RaisedTextTest,
    testing::Values(
        Raised{"port in use", net::kPortInUseText,
               "Could not bind socket. Address and port are already in use."},
        Raised{"no binding", net::kNoBindingText, "No bindings specified."},
        Raised{"socket error from the table", net::SocketErrorText(10013),
               "Socket Error # 10013\r\nAccess denied."},
        Raised{"socket error with umlauts", net::SocketErrorText(10047),
               "Socket Error # 10047\r\nAddress family not supported by protocol family."},
        Raised{"socket error the table lacks", net::SocketErrorText(11001),
               "Socket Error # 11001\r\n"},
        Raised{"system error keeps the system's words",
               "Systemfehler.  Code: 5.\r\nInput/output error",
               "System Error.  Code: 5.\r\nInput/output error"},
        Raised{"unknown error", "Unbekannter Fehler", "Unknown error"},
        Raised{"a text of no table stays", "no desktop backend can act",
               "no desktop backend can act"}));

// Every socket text the layer below raises has its English.
TEST(Messages, EverySocketTextHasItsEnglish) {
  for (int code = 10000; code < 10100; ++code) {
    const std::string german = net::SocketErrorText(code);
    const std::string english = InLanguage(german, Language::kEnglish);
    // The description starts two characters after the break is found, past both "\r" and "\n".
    // Only this part is compared, so a translated heading cannot hide an untranslated description.
    const std::string germanLine = german.substr(german.find("\r\n") + 2);
    // Codes without a German description have nothing to translate; comparing two empty lines
    // would fail for no reason.
    if (germanLine.empty()) continue;
    SCOPED_TRACE(german);
    // A text without an entry comes back unchanged, so being different is enough to show that a
    // translation exists. It does not check the wording.
    EXPECT_NE(english.substr(english.find("\r\n") + 2), germanLine);
  }
}

TEST(Messages, WindowMessagesNameWhatTheyAreAbout) {
  EXPECT_EQ(NotBoundText(Language::kEnglish), "not bound");
  EXPECT_EQ(NotBoundText(Language::kGerman), "nicht gebunden");
  // An empty address means listening on every address, and the text spells that out as 0.0.0.0.
  EXPECT_EQ(CannotListenText(Language::kEnglish, "", 7000, "Could not bind socket."),
            "Cannot listen on UDP port 7000 of every address (0.0.0.0):\r\nCould not bind socket.");
  EXPECT_EQ(CannotListenText(Language::kGerman, "127.0.0.1", 9000, "X."),
            "UDP-Port 9000 auf 127.0.0.1 kann nicht ge\u00f6ffnet werden:\r\nX.");
  // The flag says whether the input was a whole number. False quotes the input as typed; true
  // shows it as a plain number and gives the allowed range, as for 70000, which is above 65535.
  EXPECT_EQ(NotAPortText(Language::kEnglish, "7000Ab", false),
            "\"7000Ab\" is not a port number: not a whole number. The listener stays as it is.");
  EXPECT_EQ(NotAPortText(Language::kEnglish, "70000", true),
            "70000 is not a port number: ports go from 0 to 65535. The listener stays as it is.");
  // A value that looks like a placeholder is put in as it is.
  EXPECT_EQ(NotAPortText(Language::kGerman, "{1}", false),
            "\u201e{1}\u201c ist keine Portnummer: keine ganze Zahl. Der Empf\u00e4nger bleibt, wie "
            "er ist.");
  EXPECT_EQ(RefusedSenderText(Language::kEnglish, "10.0.0.9", false),
            "Refused datagrams from 10.0.0.9 (not in --allow)");
  // The last argument marks the final note of its kind, which adds that further refused senders
  // will not be named.
  EXPECT_EQ(RefusedSenderText(Language::kGerman, "10.0.0.9", true),
            "Datagramme von 10.0.0.9 abgewiesen (nicht in --allow); weitere abgewiesene Absender "
            "werden nicht genannt");
}

TEST(Messages, TheSendersQuestionAndNotesInBothLanguages) {
  const struct {
    Language language;
    std::string question, none, one, seven, waiting, full, fullLast, keys;
  } cases[] = {
      {Language::kEnglish, "10.0.0.9:5000 (tab.lan) wants to steer this desktop", "",
       "1 more waiting", "7 more waiting",
       "10.0.0.9:5000 (tab.lan) wants to steer this desktop: its datagrams are dropped unless "
       "you allow it",
       "Refused datagrams from 10.0.0.7 (8 senders already wait for an answer)",
       "Refused datagrams from 10.0.0.7 (8 senders already wait for an answer); further refused "
       "senders are not listed",
       "Key commands dropped while a Zeltrak window has the keyboard focus (its switches stay the "
       "user's)"},
      {Language::kGerman, "10.0.0.9:5000 (tab.lan) will diesen Desktop steuern", "",
       "1 weiterer wartet", "7 weitere warten",
       "10.0.0.9:5000 (tab.lan) will diesen Desktop steuern: seine Datagramme werden verworfen, "
       "au\u00dfer Sie erlauben es",
       "Datagramme von 10.0.0.7 abgewiesen (8 Absender warten schon auf eine Antwort)",
       "Datagramme von 10.0.0.7 abgewiesen (8 Absender warten schon auf eine Antwort); weitere "
       "abgewiesene Absender werden nicht genannt",
       "Tastenbefehle verworfen, solange ein Zeltrak-Fenster den Tastaturfokus hat (seine "
       "Schalter bleiben die des Benutzers)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SenderQuestionText(c.language, "10.0.0.9:5000 (tab.lan)"), c.question);
    // Zero gives an empty text, so there is nothing to show. One and seven cover singular and
    // plural, where German changes both words: "weiterer wartet" becomes "weitere warten".
    EXPECT_EQ(MoreWaitingText(c.language, 0), c.none);
    EXPECT_EQ(MoreWaitingText(c.language, 1), c.one);
    EXPECT_EQ(MoreWaitingText(c.language, 7), c.seven);
    EXPECT_EQ(WaitingSenderNote(c.language, "10.0.0.9:5000 (tab.lan)"), c.waiting);
    // The 8 is the number of senders already waiting and is put into the sentence. The address is
    // that of the newcomer who found no place.
    EXPECT_EQ(WaitListFullNote(c.language, "10.0.0.7", 8, false), c.full);
    EXPECT_EQ(WaitListFullNote(c.language, "10.0.0.7", 8, true), c.fullLast);
    EXPECT_EQ(KeysKeptNote(c.language), c.keys);
  }
}

}  // namespace
}  // namespace zeltrak::window
