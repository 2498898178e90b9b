// The UDP service hands datagrams over through a wake its owner supplies; the tests' owner is
// a small event loop of their own (EventLoop.h), so no toolkit is needed.

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
