#pragma once

#include <windows.h>

#include <string>

// The full image path of another process, or an empty text.
std::wstring GetProcessImagePath(DWORD processId);
