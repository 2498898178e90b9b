#include <windows.h>

#include "locale/UserLanguage.h"

namespace zeltrak::locale {

Language UserLanguage() {
  // The language of the user's Windows interface, which is what they read menus in.
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? Language::kGerman
                                                                  : Language::kEnglish;
}

}  // namespace zeltrak::locale
