#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

#include "tests/support/ErrorMatchers.h"

namespace {

class Account : public com::Dispatch {
 public:
  std::string_view TypeName() const override { return "Account"; }
  std::string m_sName = "start";
  com::ObjectRef m_oParent;

 protected:
  const com::MemberTable& Members() const override {
    static const auto table =
        com::DispatchTable<Account>()
            .Get("Name", [](Account& a, com::Args) { return com::Variant(a.m_sName); })
            .Let("Name", [](Account& a, com::Args args) { a.m_sName = com::ValueArg(args).ToString(); })
            .Get("Parent", [](Account& a, com::Args) { return com::Variant(a.m_oParent); })
            .Set("Parent", [](Account& a, com::Args args) { a.m_oParent = com::ValueArg(args).ToObject(); })
            .Method("Swap",
                    [](Account&, com::Args args) {
                      std::swap(com::Arg(args, 0, "first"), com::Arg(args, 1, "second"));
                      return com::Variant();
                    })
            .Method("Twice", [](Account&, com::Args args) { return com::Variant(com::Arg(args, 0, "n").ToLong() * 2); });
    return table;
  }
};

TEST(DispatchTest, MembersAreFoundWithoutRegardToCaseAndListedInInterfaceOrder) {
  auto account = std::make_shared<Account>();
  account->Let("NAME", "Grain");
  EXPECT_EQ(account->Get("name").ToString(), "Grain");
  EXPECT_EQ(account->MemberNames(), (std::vector<std::string>{"Name", "Parent", "Swap", "Twice"}));
}

TEST(DispatchTest, ArgumentsArePassedByReference) {
  auto account = std::make_shared<Account>();
  std::vector<com::Variant> args{"left", 7};
  account->Invoke("swap", com::CallKind::Method, args);
  EXPECT_EQ(args[0].ToLong(), 7);
  EXPECT_EQ(args[1].ToString(), "left");
}

TEST(DispatchTest, MethodsAndPropertyGetsAnswerEitherCallAndSetFallsBackToLet) {
  auto account = std::make_shared<Account>();
  EXPECT_EQ(com::CallByName(account, "Twice", com::CallKind::PropertyGet, {21}).ToLong(), 42);
  EXPECT_EQ(com::CallByName(account, "Name", com::CallKind::Method).ToString(), "start");
  auto parent = std::make_shared<Account>();
  account->Set("Parent", parent);
  EXPECT_EQ(account->Get("Parent").ToObject(), parent);
  account->Set("Name", "by set");
  EXPECT_EQ(account->m_sName, "by set");
}

TEST(DispatchTest, MissingMembersArgumentsAndObjectsAreReported) {
  auto account = std::make_shared<Account>();
  EXPECT_COM_ERROR(account->Call("Close"), com::vbErr::NotSupported,
                   "Object doesn't support this property or method: Close");
  EXPECT_COM_ERROR(account->Call("Twice"), com::vbErr::ArgumentNotOptional, "Argument not optional: n");
  EXPECT_COM_ERROR_HAS(com::CallByName(nullptr, "Name", com::CallKind::PropertyGet), com::vbErr::ObjectNotSet,
                       "Object variable or With block variable not set");
}

}  // namespace
