#include "ui/core/resource_zip_entries.h"

namespace SkinUI
{

// The zip reader (OpenZipResource and its companions) takes over these bodies.

HANDLE OpenResourceZipFile(const wchar_t*)
{
    return nullptr;
}

HANDLE OpenResourceZipMemory(const void*, unsigned int)
{
    return nullptr;
}

void CloseResourceZip(HANDLE) {}

bool ReadResourceZipEntry(HANDLE, const wchar_t*, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    return false;
}

} // namespace SkinUI
