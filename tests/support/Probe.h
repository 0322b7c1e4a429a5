#pragma once
// An object with no members of its own, for tests that need some object to hold, copy and count
// the references of.

#include <string_view>

#include "platform/com/Dispatch.h"

namespace testsupport {

class Probe : public com::Dispatch {
 public:
  std::string_view TypeName() const override { return "Probe"; }

 protected:
  const com::MemberTable& Members() const override {
    static const auto table = com::DispatchTable<Probe>();
    return table;
  }
};

}  // namespace testsupport
