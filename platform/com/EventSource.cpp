/*
 * Refuses an event name that an object does not raise, giving the object's type name as the
 * error's source.
 */
#include "platform/com/EventSource.h"

#include <string>

#include "platform/com/Error.h"

namespace com {

EventSource::~EventSource() = default;

void EventSource::NoSuchEvent(std::string_view typeName, std::string_view event) {
  throw Error(vbErr::NotSupported, std::string(typeName),
              "Object doesn't support this property or method: the event " + std::string(event));
}

}  // namespace com
