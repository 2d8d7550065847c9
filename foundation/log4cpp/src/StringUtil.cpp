#include <log4cpp/StringUtil.hh>

#include <vector>

#include "Platform.hh"

namespace log4cpp
{

namespace
{

// Past this many characters a -1 from the printf is taken as a format or
// encoding error rather than as "too small": what was written so far is kept.
const size_t kMaxFormatChars = size_t(1) << 26;

// Format into size characters; on overflow retry with the length the printf
// reported plus one, or with twice the size when it reported -1 (Windows).
template <typename Char, typename Printf>
std::basic_string<Char> formatGrowing(Printf printf, const Char* format, va_list args)
{
    size_t size = 1024;
    for (;;) {
        std::vector<Char> buffer(size);
        va_list copy;
        va_copy(copy, args);
        int n = printf(buffer.data(), size, format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < size) {
            return std::basic_string<Char>(buffer.data());
        }
        if (n < 0 && size >= kMaxFormatChars) {
            buffer[size - 1] = Char(0);
            return std::basic_string<Char>(buffer.data());
        }
        size = n >= 0 ? static_cast<size_t>(n) + 1 : size * 2;
    }
}

} // namespace

std::string StringUtil::vform(const char* format, va_list args)
{
    return formatGrowing<char>(platform::vsnprintfNarrow, format, args);
}

std::wstring StringUtil::vformW(const wchar_t* format, va_list args)
{
    return formatGrowing<wchar_t>(platform::vsnprintfWide, format, args);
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
