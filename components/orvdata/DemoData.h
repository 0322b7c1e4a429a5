#pragma once

#include <memory>

namespace ado {
class Connection;
}

namespace orvdata {

// A demo company: a few hundred stock items and services, customers, suppliers, several sales
// lists with customer-specific and promotional rows, and purchase lists of two suppliers that
// share one list code. Deterministic: the same rows every time.
class DemoData {
 public:
  static void Load(const std::shared_ptr<ado::Connection>& connection);
};

}  // namespace orvdata
