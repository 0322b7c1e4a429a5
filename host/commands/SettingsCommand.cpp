// pricesheet settings: read and change the settings store.

#include <CLI/CLI.hpp>

#include <cstdio>

#include "host/HostContext.h"
#include "platform/com/Error.h"
#include "platform/registry/Store.h"

namespace host {
namespace {

// Prints the key in brackets and its values below it. Text goes through MaskSecret together with
// the value's name.
void PrintKey(const registry::Store& store, const std::string& key) {
  std::printf("[%s]\n", key.c_str());
  for (const registry::RegValue& v : store.Values(key)) {
    // A key's default value has an empty name; it is shown as "@", the spelling that get and set
    // accept for it.
    const std::string name = v.name.empty() ? "@" : v.name;
    const std::string shown =
        v.type == registry::ValueType::Number ? std::to_string(v.number) : MaskSecret(v.name, v.text);
    std::printf("  %s = %s\n", name.c_str(), shown.c_str());
  }
}

// Prints a key before its sub-keys and goes down recursively, building each path with a backslash.
// A key that does not exist gets no heading.
void ListUnder(const registry::Store& store, const std::string& key) {
  if (store.KeyExists(key)) PrintKey(store, key);
  for (const std::string& sub : store.SubKeys(key)) ListUnder(store, key + "\\" + sub);
}

}  // namespace

void AddSettingsCommand(CLI::App& app, HostContext& context) {
  auto* cmd = app.add_subcommand("settings", "Show or change the settings store");
  cmd->require_subcommand(1);
  cmd->footer(
      "Keys are written with backslashes, as in\n"
      "  pricesheet settings get 'HKEY_CURRENT_USER\\Control Panel\\International' sShortDate\n"
      "Passwords are never shown.");

  // The three subcommands bind their arguments to the same variables. That works because exactly
  // one subcommand is accepted in a run, so they cannot overwrite each other's input.
  auto key = std::make_shared<std::string>();
  auto name = std::make_shared<std::string>();
  auto value = std::make_shared<std::string>();
  auto number = std::make_shared<bool>(false);

  auto* list = cmd->add_subcommand("list", "List every key and value (below KEY when given)");
  list->add_option("KEY", *key, "Key to start from");
  list->callback([&context, key]() {
    context.Prepare();
    const auto& store = registry::Store::Current();
    std::printf("# %s\n", store.File().c_str());
    if (!key->empty()) {
      ListUnder(store, *key);
      return;
    }
    // Without KEY the listing starts from both roots in turn.
    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"}) ListUnder(store, root);
  });

  auto* get = cmd->add_subcommand("get", "Print one value");
  get->add_option("KEY", *key, "Key")->required();
  get->add_option("NAME", *name, "Value name (@ for the key's default value)")->required();
  get->callback([&context, key, name]() {
    context.Prepare();
    // Turns "@" back into the empty name under which the default value is kept; the error message
    // below still shows the name as typed.
    const std::string valueName = *name == "@" ? "" : *name;
    auto text = registry::Store::Current().GetText(*key, valueName);
    if (!text) throw com::Error(com::vbErr::InvalidCall, "settings", "No value " + *name + " under " + *key);
    std::printf("%s\n", MaskSecret(valueName, *text).c_str());
  });

  auto* set = cmd->add_subcommand("set", "Write one value");
  set->add_option("KEY", *key, "Key")->required();
  set->add_option("NAME", *name, "Value name (@ for the key's default value)")->required();
  set->add_option("VALUE", *value, "Value")->required();
  set->add_flag("--number", *number, "Store the value as a 32-bit number");
  set->callback([&context, key, name, value, number]() {
    context.Prepare();
    const std::string valueName = *name == "@" ? "" : *name;
    if (*number) {
      char* end = nullptr;
      // Base 0 lets the prefix choose the notation: 16, 0x10 and 020 all store sixteen.
      const unsigned long n = std::strtoul(value->c_str(), &end, 0);
      // The empty text needs its own test, because strtoul would stop at once on the terminator
      // and return 0 as if it had read a number. A leftover character, as in 12x, is refused, and
      // so is a value above 4294967295, which the cast below would cut to 32 bits.
      if (value->empty() || *end != '\0' || n > 0xFFFFFFFFUL) {
        throw com::Error(com::vbErr::TypeMismatch, "settings", "Not a 32-bit number: " + *value);
      }
      registry::Store::Current().SetNumber(*key, valueName, static_cast<uint32_t>(n));
    } else {
      registry::Store::Current().SetText(*key, valueName, *value);
    }
  });
}

}  // namespace host
