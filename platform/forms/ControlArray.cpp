/*
 * Keeps the index of a control array's members, while the form owns the controls themselves. Load
 * clones member 0, hands the clone to the form and then records it; unloading drops the record and
 * has the form remove the control. FixDesign marks the members present at that moment as design
 * members, which both ways of unloading leave in place, so member 0 stays available as the pattern
 * for Load.
 */
#include "platform/forms/ControlArray.h"

#include "platform/com/Error.h"
#include "platform/forms/Form.h"

namespace forms {

ControlArrayBase::ControlArrayBase(Form& owner, std::string name, Control& first)
    : m_owner(owner), m_sName(std::move(name)) {
  m_members[0] = &first;
  first.m_pArray = this;
}

int32_t ControlArrayBase::LBound() const { return m_members.begin()->first; }
// The highest index, not the count less one: indexes may have gaps, so members 0 and 3 give 3 here
// while Count gives 2.
int32_t ControlArrayBase::UBound() const { return m_members.rbegin()->first; }

Control& ControlArrayBase::Member(int32_t index) const {
  const auto found = m_members.find(index);
  if (found == m_members.end()) {
    throw com::Error(340, m_owner.Name(),
                     "Control array element '" + std::to_string(index) + "' doesn't exist: " + m_sName + "(" +
                         std::to_string(index) + ") of the dialog " + m_owner.Name());
  }
  return *found->second;
}

void ControlArrayBase::Load(int32_t index) {
  if (index < 0) {
    throw com::Error(com::vbErr::InvalidCall, m_owner.Name(),
                     "Invalid procedure call or argument: " + m_sName + "(" + std::to_string(index) +
                         ") of the dialog " + m_owner.Name() + " cannot be loaded");
  }
  if (Exists(index)) {
    throw com::Error(
        360, m_owner.Name(),
        "Object already loaded: " + m_sName + "(" + std::to_string(index) + ") of the dialog " + m_owner.Name());
  }
  std::unique_ptr<Control> member = m_members.at(0)->CloneAt(index);
  member->m_state.visible = false;  // a loaded member shows once the code makes it visible
  member->m_pArray = this;
  // The form takes ownership before the index is recorded, so an insertion that throws leaves no
  // entry behind.
  Control& placed = m_owner.InsertMember(std::move(member), *this);
  m_members[index] = &placed;
}

void ControlArrayBase::Unload(int32_t index) {
  Control& member = Member(index);
  if (m_designIndices.count(index) != 0) {
    throw com::Error(362, m_owner.Name(),
                     "Can't unload controls created at design time: " + m_sName + "(" + std::to_string(index) +
                         ") of the dialog " + m_owner.Name());
  }
  // The reference is to the control, not to the map entry, so it still holds for the call below.
  m_members.erase(index);
  m_owner.RemoveControl(member);
}

void ControlArrayBase::UnloadRuntimeMembers() {
  for (auto it = m_members.begin(); it != m_members.end();) {
    if (m_designIndices.count(it->first) != 0) {
      ++it;
      continue;
    }
    // The pointer is taken before the erase, which ends the entry it is read from and gives the
    // next position to go on with.
    Control* member = it->second;
    it = m_members.erase(it);
    m_owner.RemoveControl(*member);
  }
}

void ControlArrayBase::FixDesign() {
  m_designIndices.clear();
  for (const auto& [index, member] : m_members) m_designIndices.insert(index);
}

}  // namespace forms
