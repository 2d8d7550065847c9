// Text helpers of the logging layer (log4cpp keeps StringUtil internal; the
// system's wide additions make it part of the interface here).
#ifndef TAV_LOG4CPP_STRINGUTIL_HH
#define TAV_LOG4CPP_STRINGUTIL_HH

#include <cstdarg>
#include <log4cpp/Portability.hh>
#include <string>
#include <vector>

namespace log4cpp
{

class LOG4CPP_EXPORT StringUtil
{
public:
    // printf into a growing buffer (1024 characters first): the whole text.
    static std::string vform(const char* format, va_list args);
    // The wide counterpart; on Windows %s takes a wide string.
    static std::wstring vformW(const wchar_t* format, va_list args);
    // UTF-16 (wchar_t) <-> UTF-8, up to the first NUL; failure gives "".
    static std::string wideToUtf8(const std::wstring& text);
    static std::wstring utf8ToWide(const std::string& text);

    static std::string trim(const std::string& s);
    // Splits at any of the delimiter characters; empty pieces are kept.
    static unsigned int split(std::vector<std::string>& v, const std::string& s, char delimiter,
                              unsigned int maxSegments = 0xFFFFFFFFu);
};

} // namespace log4cpp

#endif
