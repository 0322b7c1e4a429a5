#pragma once
// Late binding: an object whose members are called by name, without regard to case, as a method,
// a property get, a property let or a property set, with its arguments passed by reference (a
// member may change them and the caller sees the change). A class lists its members, in the
// order of its interface, in a DispatchTable.

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/com/Variant.h"

namespace com {

enum class CallKind { Method, PropertyGet, PropertyLet, PropertySet };

// The arguments of a call, by reference. For a property let or set the value comes last.
using Args = std::span<Variant>;

// Argument i of a call; fails with "Argument not optional" (449) naming the argument when the
// caller passed fewer.
Variant& Arg(Args args, size_t index, std::string_view name);
// Argument i, or the default when the caller left it out.
Variant OptArg(Args args, size_t index, Variant byDefault);
// The value of a property let or set: the last argument.
Variant& ValueArg(Args args);

class MemberTable {
 public:
  using Handler = std::function<Variant(Dispatch&, Args)>;
  struct Member {
    std::string name;
    Handler method;
    Handler get;
    Handler let;
    Handler set;
  };

  void Add(std::string_view name, CallKind kind, Handler handler);
  // The member of that name in any case, or nullptr.
  const Member* Find(std::string_view name) const;
  // Members in the order they were added: the order of the class's interface.
  const std::vector<Member>& Ordered() const { return m_aMembers; }

 private:
  std::vector<Member> m_aMembers;
  std::unordered_map<std::string, size_t> m_index;  // lower-case name -> position
};

class Dispatch : public std::enable_shared_from_this<Dispatch> {
 public:
  virtual ~Dispatch() = default;

  // The class name, for messages and TypeName.
  virtual std::string_view TypeName() const = 0;

  // Calls a member by name. A method may be called as a property get and a property get as a
  // method, as the platform allows; a let falls back to a set and a set to a let. A member that
  // does not exist fails with "Object doesn't support this property or method" (438), naming it.
  Variant Invoke(std::string_view member, CallKind kind, Args args);

  // Shorthands for calls whose arguments are passed by value.
  Variant Call(std::string_view member, std::initializer_list<Variant> args = {});
  Variant Get(std::string_view member, std::initializer_list<Variant> args = {});
  void Let(std::string_view member, Variant value);
  void Set(std::string_view member, Variant object);

  bool HasMember(std::string_view member) const { return Members().Find(member) != nullptr; }
  // Names of the members in interface order.
  std::vector<std::string> MemberNames() const;

 protected:
  // The class's members; the default has none.
  virtual const MemberTable& Members() const;
};

// The Variant of a C++ value (enumerations as Longs), and a C++ value of a Variant, for the
// member-function forms of DispatchTable.
template <class R>
Variant ToVariant(R&& value) {
  using V = std::decay_t<R>;
  if constexpr (std::is_enum_v<V>) {
    return Variant(static_cast<int32_t>(value));
  } else {
    return Variant(std::forward<R>(value));
  }
}

template <class V>
V FromVariant(const Variant& value) {
  if constexpr (std::is_same_v<V, Variant>) {
    return value;
  } else if constexpr (std::is_same_v<V, std::string>) {
    return value.ToString();
  } else if constexpr (std::is_same_v<V, bool>) {
    return value.ToBool();
  } else if constexpr (std::is_same_v<V, double>) {
    return value.ToDouble();
  } else if constexpr (std::is_same_v<V, Date>) {
    return value.ToDate();
  } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
    return static_cast<V>(value.ToLong());
  } else {
    return value.template As<typename V::element_type>();  // std::shared_ptr of an object
  }
}

// Builds the member table of class T with handlers that receive the object as T&. Members that
// need no conversion of their own can be given as member functions: a method without
// arguments, a property get, a property let or set taking one value.
template <class T>
class DispatchTable : public MemberTable {
 public:
  using Fn = std::function<Variant(T&, Args)>;
  using SetFn = std::function<void(T&, Args)>;

  template <class R>
  DispatchTable& Method(std::string_view name, R (T::*fn)()) {
    return Method(name, Fn([fn](T& self, Args) { return Invoke0(self, fn); }));
  }
  template <class R>
  DispatchTable& Method(std::string_view name, R (T::*fn)() const) {
    return Method(name, Fn([fn](T& self, Args) { return Invoke0(self, fn); }));
  }
  template <class R>
  DispatchTable& Get(std::string_view name, R (T::*getter)() const) {
    return Get(name, Fn([getter](T& self, Args) { return ToVariant((self.*getter)()); }));
  }
  template <class V>
  DispatchTable& Let(std::string_view name, void (T::*setter)(V)) {
    return Let(name, SetFn([setter](T& self, Args a) { (self.*setter)(FromVariant<std::decay_t<V>>(ValueArg(a))); }));
  }
  template <class V>
  DispatchTable& Set(std::string_view name, void (T::*setter)(V)) {
    return Set(name, SetFn([setter](T& self, Args a) { (self.*setter)(FromVariant<std::decay_t<V>>(ValueArg(a))); }));
  }
  // A property with a get and a let.
  template <class R, class V>
  DispatchTable& Property(std::string_view name, R (T::*getter)() const, void (T::*setter)(V)) {
    Get(name, getter);
    return Let(name, setter);
  }

  DispatchTable& Method(std::string_view name, Fn fn) {
    Add(name, CallKind::Method, Wrap(std::move(fn)));
    return *this;
  }
  DispatchTable& Get(std::string_view name, Fn fn) {
    Add(name, CallKind::PropertyGet, Wrap(std::move(fn)));
    return *this;
  }
  DispatchTable& Let(std::string_view name, SetFn fn) {
    Add(name, CallKind::PropertyLet, WrapSet(std::move(fn)));
    return *this;
  }
  DispatchTable& Set(std::string_view name, SetFn fn) {
    Add(name, CallKind::PropertySet, WrapSet(std::move(fn)));
    return *this;
  }

 private:
  template <class F>
  static Variant Invoke0(T& self, F fn) {
    if constexpr (std::is_void_v<decltype((self.*fn)())>) {
      (self.*fn)();
      return Variant();
    } else {
      return ToVariant((self.*fn)());
    }
  }
  static Handler Wrap(Fn fn) {
    return [fn = std::move(fn)](Dispatch& self, Args args) { return fn(static_cast<T&>(self), args); };
  }
  static Handler WrapSet(SetFn fn) {
    return [fn = std::move(fn)](Dispatch& self, Args args) {
      fn(static_cast<T&>(self), args);
      return Variant();
    };
  }
};

// Calls a member of an object held in a Variant or reference; an empty reference fails with
// "Object variable or With block variable not set" (91).
Variant CallByName(const ObjectRef& object, std::string_view member, CallKind kind, Args args);
Variant CallByName(const ObjectRef& object, std::string_view member, CallKind kind,
                   std::initializer_list<Variant> args = {});

}  // namespace com
