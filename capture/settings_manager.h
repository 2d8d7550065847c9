#pragma once

// Typed reads and writes of named settings. The capture library only reads.

#include "capture/string_storage.h"

#include <cstddef>

class SettingsManager
{
public:
    virtual ~SettingsManager() = default;

    virtual bool isValid() = 0;
    virtual bool keyExists(const wchar_t* name) = 0;
    virtual bool deleteKey(const wchar_t* name) = 0;
    virtual bool getString(const wchar_t* name, StringStorage* value) = 0;
    virtual bool setString(const wchar_t* name, const wchar_t* value) = 0;
    // Binary values; stores without binary support answer false.
    virtual bool getBinaryData(const wchar_t* name, void* value, size_t* size) = 0;
    virtual bool setBinaryData(const wchar_t* name, const void* value, size_t size) = 0;
    virtual bool getBoolean(const wchar_t* name, bool* value) = 0;
    virtual bool setBoolean(const wchar_t* name, bool value) = 0;
    virtual bool getUInt(const wchar_t* name, unsigned int* value) = 0;
    virtual bool setUInt(const wchar_t* name, unsigned int value) = 0;
    virtual bool getInt(const wchar_t* name, int* value) = 0;
    virtual bool setInt(const wchar_t* name, int value) = 0;
    virtual bool getByte(const wchar_t* name, char* value) = 0;
    virtual bool setByte(const wchar_t* name, char value) = 0;
    // The caller's buffer must hold the whole value; no terminator is written.
    virtual bool getAnsiString(const wchar_t* name, char* value, size_t* length) = 0;
    virtual bool setAnsiString(const wchar_t* name, const char* value) = 0;
};
