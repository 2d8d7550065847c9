/*
 * Declares a time value split into whole seconds and microseconds, and a shared start-time
 * instance that every caller receives by reference.
 */
#ifndef TAV_LOG4CPP_TIMESTAMP_HH
#define TAV_LOG4CPP_TIMESTAMP_HH

#include <log4cpp/Portability.hh>

namespace log4cpp
{

// Wall-clock time since 1970-01-01 00:00:00 UTC in seconds and microseconds.
class LOG4CPP_EXPORT TimeStamp
{
public:
    TimeStamp(); // now
    TimeStamp(unsigned int seconds, unsigned int microSeconds = 0);

    inline int getSeconds() const { return _seconds; }
    // Milliseconds are the microsecond part truncated, so 999999 microseconds gives 999.
    inline int getMilliSeconds() const { return _microSeconds / 1000; }
    inline int getMicroSeconds() const { return _microSeconds; }

    static const TimeStamp& getStartTime();

protected:
    int _seconds;
    int _microSeconds;
};

} // namespace log4cpp

#endif
