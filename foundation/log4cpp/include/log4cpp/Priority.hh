// Priority levels and their names.
#ifndef TAV_LOG4CPP_PRIORITY_HH
#define TAV_LOG4CPP_PRIORITY_HH

#include <log4cpp/Portability.hh>
#include <stdexcept>
#include <string>

// <windows.h> (wingdi.h) defines ERROR as 0. Keep that value reachable as a
// constant and free the name for log4cpp::Priority::ERROR.
#ifdef ERROR
namespace log4cpp
{
namespace detail
{
enum : int { WindowsErrorMacroValue = ERROR };
}
} // namespace log4cpp
#undef ERROR
static const int ERROR = log4cpp::detail::WindowsErrorMacroValue;
#endif
#ifdef DEBUG
#undef DEBUG
#endif

namespace log4cpp
{

class LOG4CPP_EXPORT Priority
{
public:
    static const int MESSAGE_SIZE; // 8, as in log4cpp

    // A smaller value is more severe. TRACE (800) is a level of its own;
    // NOTSET is 900 ("no priority of its own").
    typedef enum {
        EMERG = 0,
        FATAL = 0,
        ALERT = 100,
        CRIT = 200,
        ERROR = 300,
        WARN = 400,
        NOTICE = 500,
        INFO = 600,
        DEBUG = 700,
        TRACE = 800,
        NOTSET = 900
    } PriorityLevel;

    typedef int Value;

    // (priority + 1) / 100, outside 0..9 -> "NOTSET".
    static const std::string& getPriorityName(int priority) throw();

    // A name of the table (exact case), "EMERG", or a decimal number;
    // anything else throws std::invalid_argument.
    static Value getPriorityValue(const std::string& priorityName);
};

} // namespace log4cpp

#endif
