// The resource zip as the paint manager and the image loader see it: open an
// archive (a file or a buffer), read one entry whole by name (case ignored,
// backslashes matching the archive's slashes), close it. Until the zip reader
// is linked in, opening answers null and reading answers false, so skins come
// from the resource folder only.
#pragma once

#include <windows.h>

#include <vector>

namespace SkinUI
{

HANDLE OpenResourceZipFile(const wchar_t* path);
HANDLE OpenResourceZipMemory(const void* buffer, unsigned int length);
void CloseResourceZip(HANDLE zip);
// False when the entry is missing, empty or cannot be unpacked.
bool ReadResourceZipEntry(HANDLE zip, const wchar_t* name, std::vector<unsigned char>& bytes);

} // namespace SkinUI
