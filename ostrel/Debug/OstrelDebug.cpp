/*
 * Logs an exception through the engine by its what() text.
 */
#include "ostrel/Debug/OstrelDebug.h"

namespace Ostrel {

void OstrelDebug::LogException(const std::exception& exception) {
    Engine::Log::Exception(exception.what());
}

}  // namespace Ostrel
