/*
 * Follows a ProgID to a live object: a server library is registered, the entry goes into the
 * settings store, and CreateObject uses it to find the library and the factory that makes the
 * object. TEST_SERVER_PATH must be defined by the build as the path of that library. Each test
 * that needs the server registers it itself, so the tests do not depend on their order.
 */
#include "platform/com/ClassRegistry.h"

#include <gtest/gtest.h>

#include "platform/com/Dispatch.h"
#include "tests/support/ErrorMatchers.h"
#include "tests/support/TempHome.h"

namespace {

class ClassRegistryTest : public ::testing::Test {
 protected:
  // Constructed anew for each test, before its body runs, so it is in place when the first
  // registration is written.
  testsupport::TempHome home;
};

TEST_F(ClassRegistryTest, CreatesAnObjectOfALibraryThisTestDoesNotLinkAndCallsItByName) {
  com::ClassRegistry::RegisterServer(TEST_SERVER_PATH);
  com::ObjectRef counter = com::CreateObject("comtest.COUNTER");  // ProgIDs ignore case
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->TypeName(), "Counter");

  counter->Let("count", 40);
  // The arguments need a named vector because the member writes into it: 40 + 2 = 42 ends up both
  // in args[0] and in the counter.
  std::vector<com::Variant> args{2};
  EXPECT_TRUE(counter->Invoke("ADDANDTELL", com::CallKind::Method, args).ToBool());
  EXPECT_EQ(args[0].ToLong(), 42) << "the by-reference argument carries the member's answer back";
  EXPECT_EQ(counter->Get("Count").ToLong(), 42);
}

TEST_F(ClassRegistryTest, RegistrationIsKeptInTheSettingsStore) {
  com::ClassRegistry::RegisterServer(TEST_SERVER_PATH);
  const auto registration = com::ClassRegistry::Find("ComTest.Counter");
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->factory, "ComTest_Counter_Create");
  EXPECT_EQ(std::filesystem::path(TEST_SERVER_PATH).filename(), registration->library.filename());
  EXPECT_TRUE(home.Store().KeyExists("HKEY_CURRENT_USER\\Software\\Classes\\ComTest.Counter"));
}

TEST_F(ClassRegistryTest, UnknownProgIdIsTheCantCreateError) {
  EXPECT_COM_ERROR(com::CreateObject("No.Such"), com::vbErr::CantCreateObject,
                   "ActiveX component can't create object: No.Such (not registered)");
}

TEST_F(ClassRegistryTest, MissingFactoryAndMissingLibraryNameFileAndSymbol) {
  com::ClassRegistry::RegisterServer(TEST_SERVER_PATH);
  // Registering the server succeeds although this ProgID has no factory behind it; the gap shows
  // only when an object is created.
  EXPECT_COM_ERROR_HAS(com::CreateObject("ComTest.Missing"), com::vbErr::CantCreateObject,
                       "has no factory ComTest_Missing_Create");

  // Register stores the entry without needing the file, so the error comes from CreateObject.
  // RegisterServer below needs the library itself and fails at once.
  com::ClassRegistry::Register("ComTest.Gone", home.Path() / "gone.so", "Gone_Create");
  EXPECT_COM_ERROR_HAS(com::CreateObject("ComTest.Gone"), com::vbErr::CantCreateObject, "gone.so");
  EXPECT_COM_ERROR_HAS(com::ClassRegistry::RegisterServer(home.Path() / "gone.so"), com::vbErr::CantCreateObject,
                       "gone.so");
}

TEST_F(ClassRegistryTest, OverrideStandsInFrontOfTheRegistrationWhileItLives) {
  com::ClassRegistry::RegisterServer(TEST_SERVER_PATH);
  struct Double : com::Dispatch {
    std::string_view TypeName() const override { return "Double"; }
  };
  {
    com::ClassRegistry::Override guard("ComTest.Counter", [] { return std::make_shared<Double>(); });
    EXPECT_EQ(com::CreateObject("ComTest.Counter")->TypeName(), "Double");
  }
  // The guard ended with the block above, and the registration it had covered answers again.
  EXPECT_EQ(com::CreateObject("ComTest.Counter")->TypeName(), "Counter");
}

}  // namespace
