#pragma once

#include <cstdint>
#include <vector>

#include "engine/Core/GameObject.h"

namespace Engine::Detail {

// A process-wide creation counter, so that "the first camera" means the first one made.
inline uint64_t NextCreationSerial() {
    static uint64_t next = 0;
    return ++next;
}

// The enabled components of one kind (cameras, canvases, colliders) in creation order. It is process-wide,
// so it spans the worlds that tests nest; lookups keep to the world an object belongs to.
template <class T>
class EnabledRegistry {
public:
    struct Entry {
        T* Item;
        uint64_t Serial;
    };

    void Add(T* item, uint64_t serial) {
        Remove(item);
        auto at = entries.begin();
        while (at != entries.end() && at->Serial < serial) ++at;
        entries.insert(at, Entry{item, serial});
    }

    void Remove(const T* item) {
        std::erase_if(entries, [item](const Entry& e) { return e.Item == item; });
    }

    T* First(const World* world) const {
        for (const Entry& e : entries)
            if (e.Item->GetGameObject()->GetWorld() == world) return e.Item;
        return nullptr;
    }

    const std::vector<Entry>& Entries() const { return entries; }

private:
    std::vector<Entry> entries;
};

}  // namespace Engine::Detail
