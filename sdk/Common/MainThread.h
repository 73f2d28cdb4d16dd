#pragma once

#include <functional>

namespace Sdk {

// A stand-in service answers on the main thread and never inside the call, as the real services do: at the start
// of the frame `frames` from now (at least the next one). Without a world it logs, naming the service, and drops
// the answer.
void AnswerLater(const char* service, int frames, std::function<void()> work);

}  // namespace Sdk
