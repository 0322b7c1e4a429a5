// A small server library for the class registry tests: one class with a by-reference method,
// registered under the ProgID "ComTest.Counter".

#include "platform/com/ClassRegistry.h"
#include "platform/com/Dispatch.h"

namespace {

class Counter : public com::Dispatch {
 public:
  std::string_view TypeName() const override { return "Counter"; }

 protected:
  const com::MemberTable& Members() const override {
    static const auto table =
        com::DispatchTable<Counter>()
            .Get("Count", [](Counter& self, com::Args) { return com::Variant(self.m_lCount); })
            .Let("Count", [](Counter& self, com::Args a) { self.m_lCount = com::ValueArg(a).ToLong(); })
            // Adds its argument to the count and gives back, by reference, the new count.
            .Method("AddAndTell", [](Counter& self, com::Args a) {
              com::Variant& amount = com::Arg(a, 0, "amount");
              self.m_lCount += amount.ToLong();
              amount = self.m_lCount;
              return com::Variant(true);
            });
    return table;
  }

 private:
  int32_t m_lCount = 0;
};

}  // namespace

COM_EXPORT void ComTest_Counter_Create(com::ObjectRef* out) { *out = std::make_shared<Counter>(); }

COM_EXPORT void PriceSheetRegisterServer(const char* libraryPath) {
  com::ClassRegistry::Register("ComTest.Counter", libraryPath, "ComTest_Counter_Create");
  // A registration whose factory the library lacks, to prove that it is reported.
  com::ClassRegistry::Register("ComTest.Missing", libraryPath, "ComTest_Missing_Create");
}
