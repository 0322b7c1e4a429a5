#include "host/HostContext.h"

namespace host {

void AddErpCommand(CLI::App& app, HostContext& context);
void AddRegisterCommand(CLI::App& app, HostContext& context);
void AddSettingsCommand(CLI::App& app, HostContext& context);

const std::vector<CommandAdder>& Commands() {
  static const std::vector<CommandAdder> commands = {
      AddErpCommand,
      AddRegisterCommand,
      AddSettingsCommand,
  };
  return commands;
}

}  // namespace host
