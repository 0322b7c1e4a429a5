/*
 * Checks calls to an object's members by name. Two classes publish their members through a table:
 * Account with lambdas that work on Variants, Gauge with member functions whose arguments and
 * results the table converts. Let, Get, Set, Call, Invoke and CallByName find the member there
 * without regard to case. Arguments travel as a list of Variants that a member may change in
 * place.
 */
#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

#include "tests/support/ErrorMatchers.h"

namespace {

class Account : public com::Dispatch {
 public:
  std::string_view TypeName() const override { return "Account"; }
  // Public, so that a test can compare the stored value without going through the member table.
  std::string m_sName = "start";
  com::ObjectRef m_oParent;

 protected:
  const com::MemberTable& Members() const override {
    // Built once, on the first call, and shared by all Accounts, which is why each handler is
    // given its object as a parameter. MemberNames lists the names in the order they are added
    // here.
    static const auto table =
        com::DispatchTable<Account>()
            .Get("Name", [](Account& a, com::Args) { return com::Variant(a.m_sName); })
            .Let("Name", [](Account& a, com::Args args) { a.m_sName = com::ValueArg(args).ToString(); })
            .Get("Parent", [](Account& a, com::Args) { return com::Variant(a.m_oParent); })
            .Set("Parent", [](Account& a, com::Args args) { a.m_oParent = com::ValueArg(args).ToObject(); })
            .Method("Swap",
                    [](Account&, com::Args args) {
                      // Arg gives access to the caller's own Variants, so swapping them is visible
                      // after the call. When an argument is missing, the name passed here appears
                      // in the error message.
                      std::swap(com::Arg(args, 0, "first"), com::Arg(args, 1, "second"));
                      return com::Variant();
                    })
            .Method("Twice",
                    [](Account&, com::Args args) { return com::Variant(com::Arg(args, 0, "n").ToLong() * 2); });
    return table;
  }
};

// A class whose members are given as member functions, converted by the table.
class Gauge : public com::Dispatch {
 public:
  enum eMode : int32_t { eLow = 0, eHigh = 1 };
  std::string_view TypeName() const override { return "Gauge"; }
  double Level() const { return m_dLevel; }
  void Level(double value) { m_dLevel = value; }
  eMode Mode() const { return m_eMode; }
  void Mode(eMode value) { m_eMode = value; }
  void Reset() { m_dLevel = 0; }
  bool IsEmpty() const { return m_dLevel == 0; }
  const std::string& Label() const { return m_sLabel; }
  void Label(const std::string& value) { m_sLabel = value; }

 protected:
  const com::MemberTable& Members() const override {
    using G = Gauge;
    // The casts pick one overload of each getter and setter pair; a bare &G::Level would be
    // ambiguous. Reset and IsEmpty are not overloaded and need no cast.
    static const auto table =
        com::DispatchTable<G>()
            .Property("Level", static_cast<double (G::*)() const>(&G::Level),
                      static_cast<void (G::*)(double)>(&G::Level))
            .Property("Mode", static_cast<eMode (G::*)() const>(&G::Mode), static_cast<void (G::*)(eMode)>(&G::Mode))
            .Property("Label", static_cast<const std::string& (G::*)() const>(&G::Label),
                      static_cast<void (G::*)(const std::string&)>(&G::Label))
            .Method("Reset", &G::Reset)
            .Method("IsEmpty", &G::IsEmpty);
    return table;
  }

 private:
  double m_dLevel = 1.5;
  eMode m_eMode = eLow;
  std::string m_sLabel;
};

TEST(DispatchTest, MemberFunctionsAreCalledWithTheirValuesConverted) {
  auto gauge = std::make_shared<Gauge>();
  // The setter takes a double, so the text is converted on the way in. The Label call below goes
  // the other way, from the number 12 to "12".
  gauge->Let("Level", "2.25");
  EXPECT_DOUBLE_EQ(gauge->Level(), 2.25);
  gauge->Let("Mode", 1);
  EXPECT_EQ(gauge->Get("mode").ToLong(), 1) << "enumerations travel as Longs";
  gauge->Let("Label", 12);
  EXPECT_EQ(gauge->Get("Label").ToString(), "12");
  EXPECT_FALSE(gauge->Call("IsEmpty").ToBool());
  EXPECT_TRUE(gauge->Call("Reset").IsEmpty()) << "a method without a result gives Empty";
  EXPECT_TRUE(gauge->Call("IsEmpty").ToBool());
  // "high" cannot become a double, so the caller gets a type mismatch naming the cause.
  EXPECT_COM_ERROR_HAS(gauge->Let("Level", "high"), com::vbErr::TypeMismatch, "not a number");
}

TEST(DispatchTest, MembersAreFoundWithoutRegardToCaseAndListedInInterfaceOrder) {
  auto account = std::make_shared<Account>();
  account->Let("NAME", "Grain");
  EXPECT_EQ(account->Get("name").ToString(), "Grain");
  // Name and Parent each have two entries in the table, a getter and a setter, but are listed
  // once.
  EXPECT_EQ(account->MemberNames(), (std::vector<std::string>{"Name", "Parent", "Swap", "Twice"}));
}

TEST(DispatchTest, ArgumentsArePassedByReference) {
  auto account = std::make_shared<Account>();
  // The values differ in type, so the swap must exchange whole Variants: afterwards the Long 7
  // comes first and the text second.
  std::vector<com::Variant> args{"left", 7};
  account->Invoke("swap", com::CallKind::Method, args);
  EXPECT_EQ(args[0].ToLong(), 7);
  EXPECT_EQ(args[1].ToString(), "left");
}

TEST(DispatchTest, MethodsAndPropertyGetsAnswerEitherCallAndSetFallsBackToLet) {
  auto account = std::make_shared<Account>();
  // Twice is declared as a method and Name as a property, and each is called here as the other
  // kind.
  EXPECT_EQ(com::CallByName(account, "Twice", com::CallKind::PropertyGet, {21}).ToLong(), 42);
  EXPECT_EQ(com::CallByName(account, "Name", com::CallKind::Method).ToString(), "start");
  auto parent = std::make_shared<Account>();
  account->Set("Parent", parent);
  EXPECT_EQ(account->Get("Parent").ToObject(), parent);
  // Name has no Set handler, so the call ends in its Let handler.
  account->Set("Name", "by set");
  EXPECT_EQ(account->m_sName, "by set");
}

TEST(DispatchTest, MissingMembersArgumentsAndObjectsAreReported) {
  auto account = std::make_shared<Account>();
  // An unknown name and a missing argument are different errors: the first names the member, the
  // second the argument.
  EXPECT_COM_ERROR(account->Call("Close"), com::vbErr::NotSupported,
                   "Object doesn't support this property or method: Close");
  EXPECT_COM_ERROR(account->Call("Twice"), com::vbErr::ArgumentNotOptional, "Argument not optional: n");
  // A null object must raise the error before any member is looked up on it.
  EXPECT_COM_ERROR_HAS(com::CallByName(nullptr, "Name", com::CallKind::PropertyGet), com::vbErr::ObjectNotSet,
                       "Object variable or With block variable not set");
}

}  // namespace
