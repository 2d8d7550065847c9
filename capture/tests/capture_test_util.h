#pragma once

// A fresh temporary folder per test, removed with everything in it.

#include <windows.h>

#include <string>

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in a backslash.
    const std::wstring& path() const { return folder; }
    // Writes bytes to a file in the folder and answers its full path.
    std::wstring write(const std::wstring& name, const std::string& bytes) const;

private:
    std::wstring folder;
};

// The whole content of a file ("" when it cannot be read).
std::string readFileBytes(const std::wstring& path);
