#pragma once
// The libraries of the installation, in lib/ beside the program's bin/ folder, and the ERP data
// component's administration, created by ProgID from one of them.

#include <filesystem>
#include <memory>
#include <string_view>

namespace contracts {
class ErpAdministration;
}

namespace host {

// The folder of the libraries; fails with "File not found" (53) when the program cannot find
// its own file.
std::filesystem::path LibraryFolder();

// Registers the classes of one library of that folder (the equivalent of self-registration)
// and says so on standard output; fails with "File not found" (53) naming a missing library.
void RegisterLibrary(std::string_view fileName);

// Registers the ERP data component from the library folder when its classes are not registered
// yet: company databases are created before `setup` as often as after it.
void EnsureErpComponentRegistered();

// The ERP component's administration, created by ProgID; fails with "ActiveX component can't
// create object" (429) while the component is not registered.
std::shared_ptr<contracts::ErpAdministration> NewErpAdministration();

}  // namespace host
