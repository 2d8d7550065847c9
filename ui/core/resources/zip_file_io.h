#pragma once

// The few file-system calls the zip reader makes, over Windows handles in
// the Windows builds and POSIX descriptors natively, so the reader itself
// has no platform code. Wide paths; natively they are passed on as UTF-8
// with backslashes turned into slashes.

#include "ui/core/types/ui_win_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace SkinUI
{
namespace zipio
{

#ifdef _WIN32
using OsFile = HANDLE;
#else
using OsFile = int;
#endif

OsFile noFile();
bool isOpen(OsFile file);

// A handle of the caller's turned into one of our own (same access).
bool duplicate(OsFile file, OsFile& copy);
// True for a regular disk file (seekable).
bool isDiskFile(OsFile file);
OsFile openForReading(const wchar_t* path);
// origin: 0 begin, 1 current, 2 end. Answers the new position, or -1.
int64_t seek(OsFile file, int64_t offset, int origin);
// Bytes read, or -1 when reading fails.
int64_t read(OsFile file, void* buffer, size_t size);
void close(OsFile file);

// Created anew (replacing a file of that name), not shared while open.
OsFile createForWriting(const wchar_t* path, DWORD attributes);
bool writeAll(OsFile file, const void* data, size_t size);
void setTimes(OsFile file, const FILETIME& creation, const FILETIME& access, const FILETIME& modification);
// An existing directory counts as made.
bool makeDirectory(const wchar_t* path);
// The current directory with a separator at its end.
std::wstring currentDirectory();

} // namespace zipio
} // namespace SkinUI
