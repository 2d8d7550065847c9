#pragma once

// The size a malloc block was asked for, where the allocator can tell it:
// msvcrt's _msize and AddressSanitizer both keep the exact request. Elsewhere
// the tests that need it skip that check.

#include <cstddef>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAV_HEAP_BLOCK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAV_HEAP_BLOCK_ASAN 1
#endif

#ifdef TAV_HEAP_BLOCK_ASAN
#include <sanitizer/allocator_interface.h>
#endif
#ifdef _WIN32
#include <malloc.h>
#endif

// Bytes requested for the block, or 0 when that cannot be known here.
inline size_t requestedBlockBytes(const void* block)
{
#if defined(_WIN32)
    return _msize(const_cast<void*>(block));
#elif defined(TAV_HEAP_BLOCK_ASAN)
    return __sanitizer_get_allocated_size(block);
#else
    (void)block;
    return 0;
#endif
}
