#include "platform/forms/DialogHost.h"

#include "platform/com/Error.h"
#include "platform/forms/Form.h"

namespace forms {
namespace {

// The host before any is installed: a dialog has no one to answer it.
class NoDialogHost : public DialogHost {
 public:
  void ShowDialog(Form& form) override {
    throw com::Error(
        com::vbErr::InvalidCall, form.Name(),
        "The dialog " + form.Name() + " (\"" + form.Caption() + "\") cannot be shown: no user interface is installed");
  }
};

std::shared_ptr<DialogHost>& Slot() {
  static std::shared_ptr<DialogHost> host = std::make_shared<NoDialogHost>();
  return host;
}

}  // namespace

DialogHost& CurrentDialogHost() { return *Slot(); }

void SetDialogHost(std::shared_ptr<DialogHost> host) {
  Slot() = host ? std::move(host) : std::make_shared<NoDialogHost>();
}

}  // namespace forms
