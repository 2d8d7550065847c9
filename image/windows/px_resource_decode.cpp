// Decoding an image stored as a resource of a module (Windows only).
#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"

bool PxImage::LoadFromResource(HRSRC resource, uint32_t formatId, HMODULE module)
{
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    if (loaded == nullptr) {
        SetErrorText("Unable to load resource!");
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(LockResource(loaded));
    if (bytes == nullptr)
        return false;
    // Resource memory is read-only; the decoders only read the stream.
    PxMemFile stream(bytes, size);
    return Decode(&stream, formatId);
}
