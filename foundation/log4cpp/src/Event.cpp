/*
 * Time stamps are read from the system clock, and each logging event records the current thread
 * name next to its category, message, NDC and priority. The start time is fixed once and shared.
 */
#include <log4cpp/LoggingEvent.hh>
#include <log4cpp/TimeStamp.hh>

#include <chrono>

#include "Platform.hh"

namespace log4cpp
{

TimeStamp::TimeStamp()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    long long micro = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    // The microsecond count is split in two: 5000123 gives 5 seconds and 123 microseconds.
    _seconds = static_cast<int>(micro / 1000000);
    _microSeconds = static_cast<int>(micro % 1000000);
}

TimeStamp::TimeStamp(unsigned int seconds, unsigned int microSeconds)
    : _seconds(static_cast<int>(seconds)), _microSeconds(static_cast<int>(microSeconds))
{
}

const TimeStamp& TimeStamp::getStartTime()
{
    // The function-local static is initialized once, on the first call, and the language makes
    // that initialization thread-safe.
    static const TimeStamp start;
    return start;
}

namespace
{
// The start time is the program's, not the first event's.
const TimeStamp& startTimeAtLoad = TimeStamp::getStartTime();
} // namespace

LoggingEvent::LoggingEvent(const std::string& category, const std::string& message, const std::string& ndc,
                           Priority::Value priority)
    : categoryName(category), message(message), ndc(ndc), priority(priority), threadName(platform::currentThreadName())
{
}

} // namespace log4cpp
