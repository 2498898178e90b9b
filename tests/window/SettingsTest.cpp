/*
 * Checks that remembered settings survive a round trip through a store, and that a damaged value
 * is dropped alone. The Remember functions write into an in-memory map, and ReadRemembered turns
 * its texts back into optional fields, where an empty one means not remembered. The second test
 * writes a full set of good values first and then overwrites one key, so an empty field can only
 * come from that key.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/window/MemoryStore.h"
#include "window/Settings.h"

namespace zeltrak::window {
namespace {

using MapStore = test::MemoryStore;

TEST(Settings, WhatIsRememberedIsReadBack) {
  MapStore store;
  // An empty store gives no port at all, not a default one, so the caller can tell the two apart.
  EXPECT_FALSE(ReadRemembered(store).port);
  RememberPort(store, 9000);
  RememberMonitor(store, false);
  RememberSource(store, RememberedSource::kX, 5);
  RememberSource(store, RememberedSource::kY, 6);
  RememberSource(store, RememberedSource::kLeft, 9);
  RememberPlace(store, {-20, 40, 350, 500});
  const RememberedSettings read = ReadRemembered(store);
  EXPECT_EQ(read.port, 9000);
  EXPECT_EQ(read.monitor, false);
  EXPECT_EQ(read.xSource, 5);
  EXPECT_EQ(read.ySource, 6);
  EXPECT_EQ(read.leftSource, 9);
  EXPECT_EQ(read.place, (WindowPlace{-20, 40, 350, 500}));
  store.Forget();
  const RememberedSettings forgotten = ReadRemembered(store);
  EXPECT_FALSE(forgotten.port || forgotten.monitor || forgotten.xSource || forgotten.place);
}

// A hand-edited or damaged file: what the window cannot take counts as not remembered.
TEST(Settings, ValuesTheWindowCannotTakeAreNotRemembered) {
  struct Case {
    const char* key;
    const char* value;
  };
  // Numbers must be whole texts in range: 65536 is one past the last port, and a blank or letter
  // around the digits spoils them.
  const Case cases[] = {
      {"port", "0"},         {"port", "65536"},       {"port", "7000x"},    {"port", " 7000"},
      {"port", ""},          {"port", "-1"},          {"monitor", "yes"},   {"monitor", "1"},
      {"xSource", "10"},     {"ySource", "-1"},       {"leftSource", "a"},  {"window/width", "0"},
      {"window/top", "1e3"}, {"window/left", "2000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    MapStore store;
    RememberPort(store, 9000);
    RememberMonitor(store, false);
    RememberSource(store, RememberedSource::kX, 5);
    RememberSource(store, RememberedSource::kY, 6);
    RememberSource(store, RememberedSource::kLeft, 9);
    RememberPlace(store, {10, 20, 350, 500});
    store.values[c.key] = c.value;
    const RememberedSettings read = ReadRemembered(store);
    const std::string key = c.key;
    EXPECT_EQ(read.port.has_value(), key != "port");
    EXPECT_EQ(read.monitor.has_value(), key != "monitor");
    EXPECT_EQ(read.xSource.has_value(), key != "xSource");
    EXPECT_EQ(read.ySource.has_value(), key != "ySource");
    EXPECT_EQ(read.leftSource.has_value(), key != "leftSource");
    // The place is remembered whole or not at all: one bad window/ value drops the other three
    // with it.
    EXPECT_EQ(read.place.has_value(), !key.starts_with("window/"));
  }
}

}  // namespace
}  // namespace zeltrak::window
