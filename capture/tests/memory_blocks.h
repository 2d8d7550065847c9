#pragma once

// Counts large blocks of this process's memory: the capture's screen pictures
// are DIB sections, a committed private block each, so their number shows how
// many pictures something holds.

#include <windows.h>

// Committed private memory blocks of at least bytes.
inline int committedBlocksOfAtLeast(SIZE_T bytes)
{
    int count = 0;
    MEMORY_BASIC_INFORMATION block;
    for (const char* at = nullptr; VirtualQuery(at, &block, sizeof block) == sizeof block;
         at = static_cast<const char*>(block.BaseAddress) + block.RegionSize) {
        if (block.State == MEM_COMMIT && block.Type == MEM_PRIVATE && block.RegionSize >= bytes)
            ++count;
    }
    return count;
}
