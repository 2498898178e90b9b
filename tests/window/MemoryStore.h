#pragma once
// The settings store of the window model's tests: a map, where the program has a file or the
// registry (those are exercised end to end).

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "window/Settings.h"

namespace zeltrak::window::test {

class MemoryStore : public SettingsStore {
 public:
  std::optional<std::string> Read(std::string_view key) override {
    const auto found = values.find(std::string(key));
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  void Write(std::string_view key, std::string_view value) override {
    values[std::string(key)] = std::string(value);
  }
  void Forget() override { values.clear(); }
  std::map<std::string, std::string> values;
};

}  // namespace zeltrak::window::test
