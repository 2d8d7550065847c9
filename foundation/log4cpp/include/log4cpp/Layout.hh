/*
 * Declares the interface every layout implements: format turns one event into the text an appender
 * writes.
 */
#ifndef TAV_LOG4CPP_LAYOUT_HH
#define TAV_LOG4CPP_LAYOUT_HH

#include <log4cpp/LoggingEvent.hh>
#include <log4cpp/Portability.hh>
#include <string>

namespace log4cpp
{

class LOG4CPP_EXPORT Layout
{
public:
    virtual ~Layout() {}
    virtual std::string format(const LoggingEvent& event) = 0;
};

} // namespace log4cpp

#endif
