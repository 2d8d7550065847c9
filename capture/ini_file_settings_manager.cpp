/*
 * Keeps settings in one section of one INI file through the Windows profile API. Strings are read
 * in full by readString, which grows its buffer until the value fits; a missing key is told apart
 * by a sentinel default text for strings and a sentinel number for integers. Booleans, unsigned
 * values and bytes are read through getInt and written as decimal text through setInt or
 * setString, while binary data is not supported.
 */
#include "capture/ini_file_settings_manager.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace
{

// The default that tells a missing key from an empty value.
const wchar_t kMissingKey[] = L"_Ini_File_Key_Does_Not_Exist_Test";
// GetPrivateProfileIntW's answer for a missing key.
const UINT kMissingInt = 0xABCDEF;

} // namespace

IniFileSettingsManager::IniFileSettingsManager(const wchar_t* section, const wchar_t* path)
    : section(section), path(path)
{
}

bool IniFileSettingsManager::isValid()
{
    // Only the path is checked; an empty section still counts as valid.
    return !path.isEmpty();
}

void IniFileSettingsManager::readString(const wchar_t* name, StringStorage* value, const wchar_t* defaultValue)
{
    // The profile API answers size - 1 when the value filled the buffer: grow by half and read again.
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        // E.g. a 2000-character value: a 1024 buffer answers 1023, 1536 answers 1535, and 2304
        // answers 2000, which ends the loop.
        const DWORD read = GetPrivateProfileStringW(section.getString(), name, defaultValue, buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), path.getString());
        if (read != buffer.size() - 1)
            break;
        buffer.assign(buffer.size() + buffer.size() / 2, L'\0');
    }
    value->setString(buffer.data());
}

bool IniFileSettingsManager::keyExists(const wchar_t* name)
{
    StringStorage value;
    readString(name, &value, kMissingKey);
    return !value.isEqualTo(kMissingKey);
}

bool IniFileSettingsManager::deleteKey(const wchar_t* name)
{
    // A null value makes the profile API remove the key.
    return WritePrivateProfileStringW(section.getString(), name, nullptr, path.getString()) == TRUE;
}

bool IniFileSettingsManager::getString(const wchar_t* name, StringStorage* value)
{
    // An absent key leaves value untouched and answers false.
    if (!keyExists(name))
        return false;
    readString(name, value, nullptr);
    return true;
}

bool IniFileSettingsManager::setString(const wchar_t* name, const wchar_t* value)
{
    // Refused because a null value would delete the key instead of setting it.
    if (value == nullptr)
        return false;
    return WritePrivateProfileStringW(section.getString(), name, value, path.getString()) == TRUE;
}

bool IniFileSettingsManager::getBinaryData(const wchar_t*, void*, size_t*)
{
    // Binary data is never stored in this file; the outputs are left untouched.
    return false;
}

bool IniFileSettingsManager::setBinaryData(const wchar_t*, const void*, size_t)
{
    return false;
}

bool IniFileSettingsManager::getInt(const wchar_t* name, int* value)
{
    // A missing key answers the sentinel default, and value is then left as it was.
    const UINT read = GetPrivateProfileIntW(section.getString(), name, kMissingInt, path.getString());
    if (read == kMissingInt)
        return false;
    *value = static_cast<int>(read);
    return true;
}

bool IniFileSettingsManager::setInt(const wchar_t* name, int value)
{
    StringStorage text;
    // E.g. -12 is written as the text "-12".
    text.format(L"%d", value);
    return setString(name, text.getString());
}

bool IniFileSettingsManager::getUInt(const wchar_t* name, unsigned int* value)
{
    int read = 0;
    if (!getInt(name, &read))
        return false;
    *value = static_cast<unsigned int>(read);
    return true;
}

bool IniFileSettingsManager::setUInt(const wchar_t* name, unsigned int value)
{
    StringStorage text;
    text.format(L"%u", value);
    return setString(name, text.getString());
}

bool IniFileSettingsManager::getBoolean(const wchar_t* name, bool* value)
{
    // Only a stored 1 reads as true; a stored 2 reads as false.
    int read = 0;
    if (!getInt(name, &read))
        return false;
    *value = read == 1;
    return true;
}

bool IniFileSettingsManager::setBoolean(const wchar_t* name, bool value)
{
    return setInt(name, value ? 1 : 0);
}

bool IniFileSettingsManager::getByte(const wchar_t* name, char* value)
{
    // Only the low eight bits are kept: a stored 300 becomes 44.
    int read = 0;
    if (!getInt(name, &read))
        return false;
    *value = static_cast<char>(read & 0xFF);
    return true;
}

bool IniFileSettingsManager::setByte(const wchar_t* name, char value)
{
    return setInt(name, value);
}

bool IniFileSettingsManager::getAnsiString(const wchar_t* name, char* value, size_t* length)
{
    if (!keyExists(name))
        return false;
    StringStorage wide;
    readString(name, &wide, nullptr);
    const int wideLength = static_cast<int>(wide.getLength());
    *length = static_cast<size_t>(wideLength);
    // length was set to the number of characters read, not the converted byte count; an empty
    // value writes nothing into value.
    if (wideLength == 0)
        return true;
    // The first call sizes the text in the system ANSI code page, and the second converts it.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.getString(), wideLength, nullptr, 0, nullptr, nullptr);
    std::vector<char> ansi(static_cast<size_t>(bytes > 0 ? bytes : 0) + 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.getString(), wideLength, ansi.data(), bytes, nullptr, nullptr);
    // The caller's buffer holds the value: as many bytes as characters were read.
    const size_t converted = ansi.size() - 1;
    memcpy(value, ansi.data(),
           static_cast<size_t>(wideLength) < converted ? static_cast<size_t>(wideLength) : converted);
    return true;
}

bool IniFileSettingsManager::setAnsiString(const wchar_t* name, const char* value)
{
    if (value == nullptr)
        return false;
    const int chars = MultiByteToWideChar(CP_ACP, 0, value, -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(chars > 0 ? chars : 1), L'\0');
    // A text that cannot be converted throws instead of answering false.
    if (chars <= 0 || MultiByteToWideChar(CP_ACP, 0, value, -1, wide.data(), chars) == 0)
        throw Exception(L"Cannot convert from Ansi to StringStorage");
    return WritePrivateProfileStringW(section.getString(), name, wide.data(), path.getString()) == TRUE;
}
