#pragma once
// Events for clients that know an object only by its members' names (a connection point, as a
// scripting client uses one): the client connects a handler to an event by its name and
// receives the event's arguments as Variants, by reference, so that what it changes reaches the
// raiser as it does for a typed handler of the same Event.
//
//   auto source = std::dynamic_pointer_cast<com::EventSource>(com::CreateObject(progId));
//   auto listening = source->ConnectEvent("PriceListExists", [](com::Args a) { a[1] = 3; });

#include <array>
#include <functional>
#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

namespace com {

// A handler connected by name: the event's arguments in their declared order.
using EventSink = std::function<void(Args)>;

class EventSource {
 public:
  virtual ~EventSource();

  // Connects sink to the event of that name (any case) until the connection ends. Fails with
  // "Object doesn't support this property or method" (438) naming the event when the object
  // raises none of that name.
  virtual EventConnection ConnectEvent(std::string_view event, EventSink sink) = 0;

 protected:
  [[noreturn]] static void NoSuchEvent(std::string_view typeName, std::string_view event);
};

// Connects a by-name sink to a typed event: each raise hands the arguments to the sink as
// Variants and takes them back, converted to their types, when it returns. A value the sink
// left that does not convert fails the raise with "Type mismatch" (13).
template <class... A>
EventConnection ConnectSink(Event<A...>& event, EventSink sink) {
  return event.Connect([sink = std::move(sink)](A&... args) {
    std::array<Variant, sizeof...(A)> values{ToVariant(args)...};
    sink(Args(values));
    [[maybe_unused]] size_t i = 0;
    ((args = FromVariant<A>(values[i++])), ...);
  });
}

}  // namespace com
