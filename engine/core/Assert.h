#pragma once
// Internal invariants: VORTELAK_ASSERT(cond, "message") stops the program with the message, the file
// and the line when `cond` is false. On unless the build sets VORTELAK_NO_ASSERTS (tests and debug
// builds always keep them). A bad scene or file is never an invariant: those are logged, not asserted.
namespace engine::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
} // namespace engine::detail

#if defined(VORTELAK_NO_ASSERTS)
#define VORTELAK_ASSERT(cond, message) ((void)0)
#else
#define VORTELAK_ASSERT(cond, message)                                                                       \
    ((cond) ? (void)0 : ::engine::detail::AssertFailed(#cond, message, __FILE__, __LINE__))
#endif
