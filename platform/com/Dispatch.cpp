/*
 * Resolves a member name to a handler and runs it on the object. Invoke is the centre: it looks
 * the name up in the table from Members(), lets Pick choose a handler for the call kind, and
 * passes the arguments on by reference. Call, Get, Let, Set and CallByName all end there. Handlers
 * read their arguments through Arg, OptArg and ValueArg, which deal with those the caller left
 * out.
 */
#include "platform/com/Dispatch.h"

#include <cctype>

#include "platform/base/Text.h"
#include "platform/com/Error.h"

namespace com {
namespace {

// Puts the exact kind first and its partner second, and returns the first handler that is filled
// in. A PropertyLet on a member with only a set gets the set; on a member with only a get it gets
// nullptr, as reads and writes never stand in for each other.
const MemberTable::Handler* Pick(const MemberTable::Member& m, CallKind kind) {
  const MemberTable::Handler* order[2] = {nullptr, nullptr};
  switch (kind) {
    case CallKind::Method:
      order[0] = &m.method;
      order[1] = &m.get;
      break;
    case CallKind::PropertyGet:
      order[0] = &m.get;
      order[1] = &m.method;
      break;
    case CallKind::PropertyLet:
      order[0] = &m.let;
      order[1] = &m.set;
      break;
    case CallKind::PropertySet:
      order[0] = &m.set;
      order[1] = &m.let;
      break;
  }
  for (const auto* h : order) {
    if (*h) return h;
  }
  return nullptr;
}

[[noreturn]] void NotSupported(std::string_view typeName, std::string_view member) {
  throw Error(vbErr::NotSupported, std::string(typeName),
              "Object doesn't support this property or method: " + std::string(member));
}

}  // namespace

// Handlers of one name gather in one member whatever the case: adding a get as "Item" and a let as
// "ITEM" gives a single member, listed as "Item". Adding the same name and kind again replaces the
// handler. Adding a new name may move the members, so pointers from Find do not outlive it.
void MemberTable::Add(std::string_view name, CallKind kind, Handler handler) {
  const std::string key = base::LowerCase(name);
  auto it = m_index.find(key);
  if (it == m_index.end()) {
    // The size before the push is the position the new member is about to take.
    it = m_index.emplace(key, m_aMembers.size()).first;
    m_aMembers.push_back(Member{std::string(name), {}, {}, {}, {}});
  }
  Member& m = m_aMembers[it->second];
  switch (kind) {
    case CallKind::Method: m.method = std::move(handler); break;
    case CallKind::PropertyGet: m.get = std::move(handler); break;
    case CallKind::PropertyLet: m.let = std::move(handler); break;
    case CallKind::PropertySet: m.set = std::move(handler); break;
  }
}

const MemberTable::Member* MemberTable::Find(std::string_view name) const {
  const auto it = m_index.find(base::LowerCase(name));
  return it == m_index.end() ? nullptr : &m_aMembers[it->second];
}

const MemberTable& Dispatch::Members() const {
  static const MemberTable none;
  return none;
}

Variant Dispatch::Invoke(std::string_view member, CallKind kind, Args args) {
  const MemberTable::Member* m = Members().Find(member);
  if (m == nullptr) NotSupported(TypeName(), member);
  const MemberTable::Handler* handler = Pick(*m, kind);
  if (handler == nullptr) NotSupported(TypeName(), member);
  // Checked after the lookup, so an unknown member is reported as unsupported even when the value
  // is missing too.
  if ((kind == CallKind::PropertyLet || kind == CallKind::PropertySet) && args.empty()) {
    throw Error(vbErr::ArgumentNotOptional, std::string(TypeName()),
                "Argument not optional: the value assigned to " + std::string(member));
  }
  // Keep the object alive through the call even if the member releases the last outside
  // reference to it.
  auto keep = weak_from_this().lock();
  // For an object that no shared_ptr owns, keep is empty and the call still goes ahead.
  return (*handler)(*this, args);
}

// The list's elements are const while handlers need writable arguments, so they get a copy; what a
// handler writes there is lost to the caller.
Variant Dispatch::Call(std::string_view member, std::initializer_list<Variant> args) {
  std::vector<Variant> copy(args);
  return Invoke(member, CallKind::Method, copy);
}

Variant Dispatch::Get(std::string_view member, std::initializer_list<Variant> args) {
  std::vector<Variant> copy(args);
  return Invoke(member, CallKind::PropertyGet, copy);
}

void Dispatch::Let(std::string_view member, Variant value) {
  Variant args[1] = {std::move(value)};
  Invoke(member, CallKind::PropertyLet, args);
}

void Dispatch::Set(std::string_view member, Variant object) {
  Variant args[1] = {std::move(object)};
  Invoke(member, CallKind::PropertySet, args);
}

std::vector<std::string> Dispatch::MemberNames() const {
  std::vector<std::string> names;
  for (const auto& m : Members().Ordered()) names.push_back(m.name);
  return names;
}

Variant& Arg(Args args, size_t index, std::string_view name) {
  if (index >= args.size()) {
    throw Error(vbErr::ArgumentNotOptional, "", "Argument not optional: " + std::string(name));
  }
  return args[index];
}

// Returns by value, so unlike with Arg, changing the result does not reach the caller.
Variant OptArg(Args args, size_t index, Variant byDefault) {
  return index < args.size() ? args[index] : std::move(byDefault);
}

// With the arguments {3, 7}, an index and a value, this gives the 7. With none, index 0 makes Arg
// fail naming "value".
Variant& ValueArg(Args args) { return Arg(args, args.empty() ? 0 : args.size() - 1, "value"); }

Variant CallByName(const ObjectRef& object, std::string_view member, CallKind kind, Args args) {
  if (!object) {
    throw Error(vbErr::ObjectNotSet, "",
                "Object variable or With block variable not set (calling " + std::string(member) + ")");
  }
  return object->Invoke(member, kind, args);
}

Variant CallByName(const ObjectRef& object, std::string_view member, CallKind kind,
                   std::initializer_list<Variant> args) {
  std::vector<Variant> copy(args);
  return CallByName(object, member, kind, std::span<Variant>(copy));
}

}  // namespace com
