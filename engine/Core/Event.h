#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

// A multicast event: subscribers run in subscription order. Subscribing returns a token for unsubscribing.
// A subscriber may unsubscribe (itself or others) while the event is raised; those removed are skipped.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Handler handler) {
        if (!handler) return 0;
        const Token token = ++lastToken;
        handlers.push_back({token, std::move(handler)});
        return token;
    }

    void Unsubscribe(Token token) {
        for (auto& entry : handlers)
            if (entry.token == token) entry.token = 0;
        if (raising == 0) Compact();
    }

    bool HasSubscribers() const {
        for (const auto& entry : handlers)
            if (entry.token != 0) return true;
        return false;
    }

    void Raise(Args... args) {
        ++raising;
        // Index loop: handlers subscribed while raising are appended and run in this same raise.
        for (size_t i = 0; i < handlers.size(); ++i) {
            if (handlers[i].token == 0) continue;
            Handler copy = handlers[i].handler;
            copy(args...);
        }
        if (--raising == 0) Compact();
    }

    void Clear() {
        for (auto& entry : handlers) entry.token = 0;
        if (raising == 0) Compact();
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };

    void Compact() {
        std::erase_if(handlers, [](const Entry& e) { return e.token == 0; });
    }

    std::vector<Entry> handlers;
    Token lastToken = 0;
    int raising = 0;
};

}  // namespace Engine
