#pragma once

// The coroutine library types, from wherever the standard library keeps them: <coroutine> in current
// libraries, <experimental/coroutine> in older libc++ (the one Emscripten's toolchain ships, for example),
// which the compiler also accepts for C++20 coroutines.
#if __has_include(<coroutine>)
#include <coroutine>
#define OSTREL_COROUTINE_NAMESPACE std
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
#define OSTREL_COROUTINE_NAMESPACE std::experimental
#else
#error "no coroutine support in this standard library"
#endif

namespace Engine {

template <class Promise = void>
using CoroutineHandle = OSTREL_COROUTINE_NAMESPACE::coroutine_handle<Promise>;
using SuspendAlways = OSTREL_COROUTINE_NAMESPACE::suspend_always;
using SuspendNever = OSTREL_COROUTINE_NAMESPACE::suspend_never;

}  // namespace Engine

#undef OSTREL_COROUTINE_NAMESPACE
