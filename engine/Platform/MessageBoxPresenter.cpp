/*
 * Holds the process-wide presenter as a plain pointer: null until one is set, replaced without
 * being deleted.
 */
#include "engine/Platform/MessageBoxPresenter.h"

namespace Engine {

namespace {
MessageBoxPresenter* currentPresenter = nullptr;
}

MessageBoxPresenter* MessageBoxPresenter::Current() {
    return currentPresenter;
}
void MessageBoxPresenter::SetCurrent(MessageBoxPresenter* presenter) {
    currentPresenter = presenter;
}

}  // namespace Engine
