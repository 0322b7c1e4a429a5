/*
 * Puts the subcommands' adder functions into one table, so that whoever builds the command line
 * can loop over them without knowing the commands by name. Each adder takes the CLI11 app and the
 * shared HostContext. The table is a static local: it is built on the first call, and later calls
 * get a reference to the same vector.
 */
#include "host/HostContext.h"

namespace host {

// A new command needs a declaration here and an entry in the list below.
void AddErpCommand(CLI::App& app, HostContext& context);
void AddRegisterCommand(CLI::App& app, HostContext& context);
void AddSettingsCommand(CLI::App& app, HostContext& context);
void AddSetupCommand(CLI::App& app, HostContext& context);
void AddAdminCommand(CLI::App& app, HostContext& context);
void AddClearCommand(CLI::App& app, HostContext& context);
void AddDownloadCommand(CLI::App& app, HostContext& context);
void AddCheckCommand(CLI::App& app, HostContext& context);
void AddInspectCommand(CLI::App& app, HostContext& context);
void AddCellsCommand(CLI::App& app, HostContext& context);
void AddMenuCommand(CLI::App& app, HostContext& context);
void AddBrowseCommand(CLI::App& app, HostContext& context);
void AddMarkCommand(CLI::App& app, HostContext& context);
void AddUploadCommand(CLI::App& app, HostContext& context);

const std::vector<CommandAdder>& Commands() {
  // In the order a person meets them: set up, look, change, then the tools.
  static const std::vector<CommandAdder> commands = {
      AddSetupCommand,  AddErpCommand,      AddInspectCommand,  AddCellsCommand,    AddCheckCommand,
      AddAdminCommand,  AddDownloadCommand, AddUploadCommand,   AddClearCommand,    AddMarkCommand,
      AddBrowseCommand, AddMenuCommand,     AddSettingsCommand, AddRegisterCommand,
  };
  return commands;
}

}  // namespace host
