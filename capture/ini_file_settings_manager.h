#pragma once

// Settings in one section of an INI file, through the profile API. Values of
// any length are read whole.

#include "capture/settings_manager.h"

class IniFileSettingsManager : public SettingsManager
{
public:
    IniFileSettingsManager(const wchar_t* section, const wchar_t* path);

    bool isValid() override;
    bool keyExists(const wchar_t* name) override;
    bool deleteKey(const wchar_t* name) override;
    bool getString(const wchar_t* name, StringStorage* value) override;
    bool setString(const wchar_t* name, const wchar_t* value) override;
    bool getBinaryData(const wchar_t* name, void* value, size_t* size) override;
    bool setBinaryData(const wchar_t* name, const void* value, size_t size) override;
    bool getBoolean(const wchar_t* name, bool* value) override;
    bool setBoolean(const wchar_t* name, bool value) override;
    bool getUInt(const wchar_t* name, unsigned int* value) override;
    bool setUInt(const wchar_t* name, unsigned int value) override;
    bool getInt(const wchar_t* name, int* value) override;
    bool setInt(const wchar_t* name, int value) override;
    bool getByte(const wchar_t* name, char* value) override;
    bool setByte(const wchar_t* name, char value) override;
    bool getAnsiString(const wchar_t* name, char* value, size_t* length) override;
    bool setAnsiString(const wchar_t* name, const char* value) override;

    // The value (or defaultValue when the key is absent) into value, whatever its length.
    void readString(const wchar_t* name, StringStorage* value, const wchar_t* defaultValue);

private:
    StringStorage section;
    StringStorage path;
};
