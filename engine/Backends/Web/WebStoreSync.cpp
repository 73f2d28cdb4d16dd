#include "engine/Backends/Web/WebStoreSync.h"

namespace Engine {

bool WebStoreSync::Start() {
    if (copying || !waiting) return false;
    copying = true;
    waiting = false;
    return true;
}

bool WebStoreSync::Saved() {
    waiting = true;
    return Start();
}

bool WebStoreSync::Hiding() {
    return Start();
}

bool WebStoreSync::Copied(bool succeeded) {
    copying = false;
    if (succeeded) {
        failures = 0;
    } else {
        ++failures;
        // What that copy carried is still only in memory.
        waiting = true;
    }
    return Start();
}

}  // namespace Engine
