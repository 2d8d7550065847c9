#include <log4cpp/StringUtil.hh>

#include <vector>

#include "Platform.hh"

namespace log4cpp
{

// Format into size characters; on overflow retry with the length the printf
// reported plus one, or with twice the size when it reported -1 (Windows).
std::string StringUtil::vform(const char* format, va_list args)
{
    size_t size = 1024;
    for (;;) {
        std::vector<char> buffer(size);
        va_list copy;
        va_copy(copy, args);
        int n = platform::vsnprintfNarrow(buffer.data(), size, format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < size) {
            return std::string(buffer.data());
        }
        size = n >= 0 ? static_cast<size_t>(n) + 1 : size * 2;
    }
}

std::wstring StringUtil::vformW(const wchar_t* format, va_list args)
{
    size_t size = 1024;
    for (;;) {
        std::vector<wchar_t> buffer(size);
        va_list copy;
        va_copy(copy, args);
        int n = platform::vsnprintfWide(buffer.data(), size, format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < size) {
            return std::wstring(buffer.data());
        }
        // A format error also reports -1; stop growing at some point then.
        if (size >= (size_t(1) << 26)) {
            return std::wstring();
        }
        size = n >= 0 ? static_cast<size_t>(n) + 1 : size * 2;
    }
}

std::string StringUtil::wideToUtf8(const std::wstring& text)
{
    return platform::wideToUtf8(text.c_str());
}

std::wstring StringUtil::utf8ToWide(const std::string& text)
{
    return platform::utf8ToWide(text.c_str());
}

std::string StringUtil::trim(const std::string& s)
{
    static const char* blanks = " \t\r\n";
    std::string::size_type first = s.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    std::string::size_type last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

unsigned int StringUtil::split(std::vector<std::string>& v, const std::string& s, char delimiter,
                               unsigned int maxSegments)
{
    v.clear();
    if (maxSegments == 0) {
        return 0;
    }
    std::string::size_type left = 0;
    unsigned int count = 0;
    for (;;) {
        std::string::size_type right = s.find(delimiter, left);
        if (right == std::string::npos || count + 1 == maxSegments) {
            v.push_back(s.substr(left));
            return count + 1;
        }
        v.push_back(s.substr(left, right - left));
        ++count;
        left = right + 1;
    }
}

} // namespace log4cpp
