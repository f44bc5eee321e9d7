// Typed event lists with the game's subscription rules, implemented once:
// subscribing appends a (receiver, method) pair, duplicates allowed; unsubscribing removes the last equal pair;
// a raise calls the pairs in order over the list as it stood when the raise began; an empty list is not raised;
// a pair whose receiver has been destroyed is skipped.
//   static engine::EventList<> OnHold;
//   OnHold.Subscribe(this, &LevelFlow::Holding);   // in OnStart
//   OnHold.Unsubscribe(this, &LevelFlow::Holding); // in OnRemove
//   OnHold.Raise();
#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class EventList {
public:
    template <class R>
    void Subscribe(R* receiver, void (R::*method)(Args...)) {
        entries_.push_back(Make(receiver, method));
    }
    void Subscribe(void (*function)(Args...)) { entries_.push_back(Make(function)); }

    template <class R>
    bool Unsubscribe(R* receiver, void (R::*method)(Args...)) { return RemoveLast(Make(receiver, method)); }
    bool Unsubscribe(void (*function)(Args...)) { return RemoveLast(Make(function)); }

    void Raise(Args... args) {
        if (entries_.empty()) return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (e.hasReceiver && !e.receiver) continue;
            e.call(args...);
        }
    }

    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        Ref<Object> receiver;
        const void* receiverAddress = nullptr;
        bool hasReceiver = false;
        Key method{};
        std::function<void(Args...)> call;
        bool Same(const Entry& o) const { return receiverAddress == o.receiverAddress && method == o.method; }
    };

    template <class R>
    static Entry Make(R* receiver, void (R::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(Key), "member function pointer too large");
        Entry e;
        e.receiver = Ref<Object>(static_cast<Object*>(receiver));
        e.receiverAddress = receiver;
        e.hasReceiver = true;
        std::memcpy(e.method.data(), &method, sizeof(method));
        e.call = [receiver, method](Args... a) { (receiver->*method)(a...); };
        return e;
    }
    static Entry Make(void (*function)(Args...)) {
        Entry e;
        std::memcpy(e.method.data(), &function, sizeof(function));
        e.call = function;
        return e;
    }
    bool RemoveLast(const Entry& key) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].Same(key)) {
                entries_.erase(entries_.begin() + long(i));
                return true;
            }
        }
        return false;
    }

    std::vector<Entry> entries_;
};

} // namespace engine
