#pragma once
// A dialog: a model of its controls, built by the constructor of a derived class (the design)
// with Add and AddArray, and its load and unload events. Each load returns every control to its
// design state and raises OnLoad; each unload raises OnUnload (which may cancel it) and removes
// the members of control arrays loaded at run time. The fields of a derived class stay as they
// are across unloads, so its results can be read after the dialog has closed.
//
//   class frmAsk : public forms::Form {
//    public:
//     frmAsk() : Form("frmAsk"), cmdok(Add<forms::CommandButton>("cmdok")) {
//       cmdok.Caption("OK");
//       m_ok = cmdok.OnClick.Connect([this] { Unload(); });
//     }
//     forms::CommandButton& cmdok;
//    private:
//     com::EventConnection m_ok;
//   };

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Event.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Control.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Elastic.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"

namespace forms {

inline constexpr int32_t vbModeless = 0, vbModal = 1;

class Form {
 public:
  explicit Form(std::string name);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  const std::string& Name() const { return m_sName; }
  const std::string& Caption() const { return m_state.caption; }
  void Caption(std::string value) { m_state.caption = std::move(value); }
  int32_t Left() const { return m_state.left; }
  void Left(int32_t value) { m_state.left = value; }
  int32_t Top() const { return m_state.top; }
  void Top(int32_t value) { m_state.top = value; }
  int32_t Width() const { return m_state.width; }
  void Width(int32_t value) { m_state.width = value; }
  int32_t Height() const { return m_state.height; }
  void Height(int32_t value) { m_state.height = value; }
  const std::string& FontName() const { return m_state.fontName; }
  // Sets the font of the form and of every control it holds now.
  void FontName(std::string value);
  bool Visible() const { return m_bVisible; }
  bool Loaded() const { return m_bLoaded; }

  // Loads the form when it is not loaded: the controls return to their design, then OnLoad is
  // raised. An error of a load handler unloads the form again and reaches the caller.
  void Load();
  // Loads and shows the form. Modal (vbModal): hands it to the dialog host and returns once it
  // has unloaded; a failure of the host unloads the form and reaches the caller.
  void Show(int32_t modal = vbModeless);
  void Hide() { m_bVisible = false; }
  // Raises OnUnload; unless a handler cancels, the form unloads and hides. True when unloaded
  // (also when it was not loaded).
  bool Unload();

  // Every control in the order of its creation (the tab order), array members after member 0.
  std::vector<Control*> Controls() const;
  // The controls directly held by a container (nullptr: by the form itself), in tab order.
  std::vector<Control*> Children(const Control* parent) const;
  // The control named "cmdok" or "chkSOPPriceList(2)" (case-insensitive), or nullptr.
  Control* FindControl(std::string_view displayName) const;
  // The enabled, shown button marked Cancel, or nullptr.
  CommandButton* CancelButton() const;
  CommandButton* DefaultButton() const;

  com::Event<> OnLoad;
  // Raised with Cancel (0) by reference; a handler that sets it non-zero keeps the form loaded.
  com::Event<int32_t> OnUnload;

  // The design: a control of kind T held by `parent` (nullptr: the form). Usually called by the
  // constructor of a derived form; a control added later joins the design at the first load.
  template <class T>
  T& Add(std::string name, Control* parent = nullptr) {
    auto control = std::make_unique<T>(*this, parent, std::move(name));
    T& ref = *control;
    Adopt(std::move(control));
    return ref;
  }
  // The design of a control array: member 0 of kind T held by `parent`.
  template <class T>
  ControlArray<T>& AddArray(std::string name, Control* parent = nullptr) {
    auto first = std::make_unique<T>(*this, parent, name, 0);
    T& ref = *first;
    Adopt(std::move(first));
    auto array = std::make_unique<ControlArray<T>>(*this, std::move(name), ref);
    ControlArray<T>& out = *array;
    AdoptArray(std::move(array));
    return out;
  }

 private:
  friend class ControlArrayBase;

  struct State {
    std::string caption;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 4800;
    int32_t height = 3600;
    std::string fontName = "MS Sans Serif";
  };

  void Adopt(std::unique_ptr<Control> control);
  void AdoptArray(std::unique_ptr<ControlArrayBase> array);
  // Inserts a run-time member after the last member of its array, so the tab order keeps the
  // members together.
  Control& InsertMember(std::unique_ptr<Control> control, const ControlArrayBase& array);
  void RemoveControl(const Control& control);
  void RestoreDesign();

  std::string m_sName;
  State m_state;
  State m_design;
  bool m_bDesignSaved = false;
  bool m_bLoaded = false;
  bool m_bVisible = false;
  std::vector<std::unique_ptr<Control>> m_aControls;
  std::vector<std::unique_ptr<ControlArrayBase>> m_aArrays;
};

}  // namespace forms
