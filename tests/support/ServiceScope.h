#pragma once
// The ui service of one test: installed as the current service while the object lives and taken
// away when it goes, also when an assertion leaves the test early, so that no later test talks to
// a service an earlier one left behind.

#include <memory>
#include <utility>

#include "platform/ui/Service.h"

namespace testsupport {

class ServiceScope {
 public:
  // Installs nothing: for a test whose code under test installs the service itself.
  ServiceScope() = default;
  explicit ServiceScope(std::shared_ptr<ui::Service> service) { ui::SetCurrent(std::move(service)); }
  ServiceScope(const ServiceScope&) = delete;
  ServiceScope& operator=(const ServiceScope&) = delete;
  ~ServiceScope() { ui::SetCurrent(nullptr); }
};

}  // namespace testsupport
