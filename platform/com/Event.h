#pragma once
// Events of an object and the "with events" fields that listen to them. A handler receives the
// arguments by reference: what it changes, the raiser sees after Raise returns. A connection
// ends when it is disconnected or destroyed, so a field that is released stops listening.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace com {

class EventConnection {
 public:
  EventConnection() = default;
  explicit EventConnection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;
  EventConnection(EventConnection&& other) noexcept : m_disconnect(std::move(other.m_disconnect)) {
    other.m_disconnect = nullptr;
  }
  EventConnection& operator=(EventConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      m_disconnect = std::move(other.m_disconnect);
      other.m_disconnect = nullptr;
    }
    return *this;
  }
  ~EventConnection() { Disconnect(); }

  void Disconnect() noexcept {
    if (m_disconnect) {
      auto fn = std::move(m_disconnect);
      m_disconnect = nullptr;
      fn();
    }
  }
  bool Connected() const { return static_cast<bool>(m_disconnect); }

 private:
  std::function<void()> m_disconnect;
};

template <class... A>
class Event {
 public:
  using Handler = std::function<void(A&...)>;

  // Handlers run in the order they were connected.
  [[nodiscard]] EventConnection Connect(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
    m_slots->push_back(slot);
    std::weak_ptr<std::vector<std::shared_ptr<Slot>>> weakSlots = m_slots;
    return EventConnection([weakSlots, slot]() {
      slot->alive = false;
      if (auto slots = weakSlots.lock()) {
        std::erase(*slots, slot);
      }
    });
  }

  // A handler disconnected by an earlier handler of the same raise is not called.
  void Raise(A&... args) const {
    const auto snapshot = *m_slots;
    for (const auto& slot : snapshot) {
      if (slot->alive) slot->fn(args...);
    }
  }

  // Every handler runs: an error that one lets escape goes to onError, and the next handler
  // still runs (as a host does with the failure of one listener among several).
  void RaiseEach(const std::function<void(std::exception_ptr)>& onError, A&... args) const {
    const auto snapshot = *m_slots;
    for (const auto& slot : snapshot) {
      if (!slot->alive) continue;
      try {
        slot->fn(args...);
      } catch (...) {
        onError(std::current_exception());
      }
    }
  }

  size_t HandlerCount() const { return m_slots->size(); }

 private:
  struct Slot {
    Handler fn;
    bool alive;
  };
  std::shared_ptr<std::vector<std::shared_ptr<Slot>>> m_slots = std::make_shared<std::vector<std::shared_ptr<Slot>>>();
};

}  // namespace com
