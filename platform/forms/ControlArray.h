#pragma once
// A control array: members that share one name and are addressed by index. Member 0 exists from
// the design (and any member the form's constructor loads); further members are loaded at run
// time as copies of member 0 (its size, position, caption and font), hidden until shown, and are
// removed again when the form unloads.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/com/Event.h"
#include "platform/forms/Control.h"

namespace forms {

class ControlArrayBase {
 public:
  ControlArrayBase(const ControlArrayBase&) = delete;
  ControlArrayBase& operator=(const ControlArrayBase&) = delete;
  virtual ~ControlArrayBase() = default;

  const std::string& Name() const { return m_sName; }
  // The number of members, the lowest and the highest index.
  int32_t Count() const { return static_cast<int32_t>(m_members.size()); }
  int32_t LBound() const;
  int32_t UBound() const;
  bool Exists(int32_t index) const { return m_members.count(index) != 0; }

  // Loads member `index` as a copy of member 0. Fails with "Object already loaded" (360) when
  // it exists, and "Invalid procedure call or argument" (5) for a negative index.
  void Load(int32_t index);
  // Removes a member loaded at run time; a design member fails with "Can't unload controls
  // created at design time" (362), a missing member with "Control array element 'n' doesn't exist" (340).
  void Unload(int32_t index);

  // Raised after a member's own click event, with the member's index.
  com::Event<int32_t> OnClick;

 protected:
  ControlArrayBase(Form& owner, std::string name, Control& first);
  // Member `index`; fails with "Control array element 'n' doesn't exist" (340) naming it.
  Control& Member(int32_t index) const;

 private:
  friend class Form;
  friend class Control;
  // Back to the design: only the design members.
  void UnloadRuntimeMembers();
  // The members there are now are the design members.
  void FixDesign();

  Form& m_owner;
  std::string m_sName;
  std::map<int32_t, Control*> m_members;  // owned by the form
  std::set<int32_t> m_designIndices{0};
};

template <class T>
class ControlArray : public ControlArrayBase {
 public:
  ControlArray(Form& owner, std::string name, T& first) : ControlArrayBase(owner, std::move(name), first) {}

  T& operator()(int32_t index) const { return static_cast<T&>(Member(index)); }
  T& Item(int32_t index) const { return static_cast<T&>(Member(index)); }
};

}  // namespace forms
