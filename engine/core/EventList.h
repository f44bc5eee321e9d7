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
#include <cstdint>
#include <vector>

namespace engine {

// A raise walks the list in place, without a copy: pairs subscribed during it sit past the end it read when it
// began, and pairs unsubscribed during it stay in the list, marked with when they left, until the outermost
// raise ends, so a raise still calls them if they were there when it began and a raise that begins later skips
// them.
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
        if (Empty()) return;
        const size_t end = entries_.size();
        const uint64_t began = removals_;
        ++raising_;
        for (size_t i = 0; i < end && i < entries_.size(); ++i) {
            // A copy of the one pair: a call may subscribe and grow the list under it.
            const Entry e = entries_[i];
            if (e.removedAt != 0 && e.removedAt <= began) continue;
            if (e.hasReceiver && !e.receiver) continue;
            e.call(e, args...);
        }
        if (--raising_ == 0 && removed_ > 0) {
            std::erase_if(entries_, [](const Entry& e) { return e.removedAt != 0; });
            removed_ = 0;
        }
    }

    size_t Count() const { return entries_.size() - removed_; }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        if (raising_ == 0) {
            entries_.clear();
            return;
        }
        for (Entry& e : entries_) MarkRemoved(e);
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        Ref<Object> receiver;
        void* receiverAddress = nullptr;
        bool hasReceiver = false;
        Key method{};
        void (*call)(const Entry&, Args...) = nullptr;
        uint64_t removedAt = 0;  // 0 while subscribed; else the removal count when it left during a raise
        bool Same(const Entry& o) const { return receiverAddress == o.receiverAddress && method == o.method; }
    };

    template <class R>
    static void CallMember(const Entry& e, Args... a) {
        void (R::*method)(Args...);
        std::memcpy(&method, e.method.data(), sizeof(method));
        (static_cast<R*>(e.receiverAddress)->*method)(a...);
    }
    static void CallFunction(const Entry& e, Args... a) {
        void (*function)(Args...);
        std::memcpy(&function, e.method.data(), sizeof(function));
        function(a...);
    }

    template <class R>
    static Entry Make(R* receiver, void (R::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(Key), "member function pointer too large");
        Entry e;
        e.receiver = Ref<Object>(static_cast<Object*>(receiver));
        e.receiverAddress = receiver;
        e.hasReceiver = true;
        std::memcpy(e.method.data(), &method, sizeof(method));
        e.call = &CallMember<R>;
        return e;
    }
    static Entry Make(void (*function)(Args...)) {
        Entry e;
        std::memcpy(e.method.data(), &function, sizeof(function));
        e.call = &CallFunction;
        return e;
    }
    void MarkRemoved(Entry& e) {
        if (e.removedAt != 0) return;
        e.removedAt = ++removals_;
        ++removed_;
    }
    bool RemoveLast(const Entry& key) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].removedAt != 0 || !entries_[i].Same(key)) continue;
            if (raising_ > 0) MarkRemoved(entries_[i]);
            else entries_.erase(entries_.begin() + long(i));
            return true;
        }
        return false;
    }

    std::vector<Entry> entries_;
    uint64_t removals_ = 0;  // unsubscriptions during raises so far
    size_t removed_ = 0;     // entries marked removed, waiting for the outermost raise to end
    int raising_ = 0;        // raises under way (a call may raise the same list again)
};

} // namespace engine
