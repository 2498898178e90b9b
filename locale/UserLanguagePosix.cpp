#include <cstdlib>

#include "locale/UserLanguage.h"

namespace zeltrak::locale {

Language UserLanguage() {
  return LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace zeltrak::locale
