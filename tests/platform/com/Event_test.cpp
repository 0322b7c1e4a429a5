/*
 * Checks events whose handlers take their arguments by reference. Connect returns a connection
 * that decides how long the handler listens: until Disconnect or until the connection is
 * destroyed. The returned object must therefore be kept for as long as calls are wanted.
 */
#include "platform/com/Event.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EventTest, HandlerChangesByReferenceArgumentsAndTheRaiserSeesIt) {
  com::Event<std::string, bool> productMissing;
  com::EventConnection listening = productMissing.Connect([](std::string& code, bool& bContinue) {
    bContinue = code == "KNOWN";
    code += "!";
  });
  std::string code = "KNOWN";
  bool bContinue = false;
  productMissing.Raise(code, bContinue);
  EXPECT_TRUE(bContinue);
  EXPECT_EQ(code, "KNOWN!");
}

TEST(EventTest, DisconnectedOrDestroyedConnectionsStopListening) {
  com::Event<int> changed;
  int calls = 0;
  {
    auto scoped = changed.Connect([&](int&) { ++calls; });
    auto other = changed.Connect([&](int&) { calls += 10; });
    other.Disconnect();
    int value = 0;
    changed.Raise(value);
  }
  int value = 0;
  changed.Raise(value);
  // Only scoped counted, and only once: a call to other would have added 10, and a call after the
  // block would have made it 2.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(changed.HandlerCount(), 0u);
}

TEST(EventTest, AHandlerMayDisconnectAnotherDuringARaise) {
  com::Event<int> changed;
  com::EventConnection second;
  int secondCalls = 0;
  // second is captured by reference and connected afterwards. Raise must notice that it was
  // disconnected before its turn came, although it was connected when the raise began.
  auto first = changed.Connect([&](int&) { second.Disconnect(); });
  second = changed.Connect([&](int&) { ++secondCalls; });
  int value = 0;
  changed.Raise(value);
  EXPECT_EQ(secondCalls, 0);
}

TEST(EventTest, ConnectionOutlivingItsEventIsHarmless) {
  com::EventConnection connection;
  {
    com::Event<int> shortLived;
    connection = shortLived.Connect([](int&) {});
  }
  // The event is already gone, so Disconnect must not reach into it.
  connection.Disconnect();
  EXPECT_FALSE(connection.Connected());
}

}  // namespace
