#pragma once
// What shows a dialog modally to a person. The user-interface service implements it and installs
// itself here, so that this floor can show a dialog without knowing the service above it.

#include <memory>

namespace forms {

class Form;

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Lets the person work with the loaded, visible form and returns once the form has unloaded.
  virtual void ShowDialog(Form& form) = 0;
};

// The host of this process. Until one is installed, showing a dialog modally fails with an
// error that names it.
DialogHost& CurrentDialogHost();
void SetDialogHost(std::shared_ptr<DialogHost> host);

}  // namespace forms
