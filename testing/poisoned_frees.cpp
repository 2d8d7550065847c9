/*
 * Takes over the global operator delete: while poisoning is on, each deleted block is filled with
 * 0xDD over its whole usable size and parked in a fixed table rather than returned to the heap.
 * The PoisonedFrees constructor switches poisoning on and, on Windows, adds an access-violation
 * handler; the destructor removes it, switches poisoning off and frees the parked blocks.
 */
#include "testing/poisoned_frees.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <cstdio>
#include <malloc.h>
#ifdef _WIN32
#include <windows.h>
#else
#define _msize malloc_usable_size
#endif

namespace
{

// Enough for the deletions of a test's scope; beyond it blocks are freed as usual.
constexpr std::size_t kHeldCapacity = 1 << 16;
void* g_held[kHeldCapacity];
std::atomic<std::size_t> g_heldCount{0};
std::atomic<bool> g_poisoning{false};

#ifdef _WIN32
void* g_faultHandler = nullptr;

// Windows swallows a fault inside a window procedure that a message dispatch
// called; seen first, it ends the program instead.
LONG CALLBACK EndOnAccessViolation(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    std::fprintf(stderr, "access violation at %p (data %p) with freed memory poisoned\n", record->ExceptionAddress,
                 reinterpret_cast<void*>(record->ExceptionInformation[1]));
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}
#endif

} // namespace

PoisonedFrees::PoisonedFrees()
{
    g_poisoning = true;
#ifdef _WIN32
    // The first argument 1 asks for this handler to be called before handlers already registered.
    g_faultHandler = ::AddVectoredExceptionHandler(1, EndOnAccessViolation);
#endif
}

PoisonedFrees::~PoisonedFrees()
{
#ifdef _WIN32
    ::RemoveVectoredExceptionHandler(g_faultHandler);
#endif
    g_poisoning = false;
    const std::size_t held = g_heldCount.exchange(0);
    for (std::size_t i = 0; i < held && i < kHeldCapacity; ++i)
        std::free(g_held[i]);
}

void operator delete(void* block) noexcept
{
    if (!block)
        return;
    if (g_poisoning) {
        // Slots past capacity still raise the count, so the destructor bounds its loop by
        // kHeldCapacity as well as by the count; those blocks are freed at once.
        const std::size_t slot = g_heldCount.fetch_add(1);
        if (slot < kHeldCapacity) {
            std::memset(block, 0xDD, _msize(block));
            g_held[slot] = block;
            return;
        }
    }
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}
