#include "ostrel/Persistence/SaveTimer.h"

namespace Ostrel::Utils {

void SaveTimer::Changed(float now) {
    if (changeDelay < 0.0f || pending) return;
    pending = true;
    pendingSince = now;
}

bool SaveTimer::Due(float now) {
    const bool periodic = now - lastDue > interval;
    const bool changes = pending && now - pendingSince >= changeDelay;
    if (!periodic && !changes) return false;
    // A change save restarts the interval too: it holds everything the periodic one would.
    lastDue = now;
    pending = false;
    return true;
}

}  // namespace Ostrel::Utils
