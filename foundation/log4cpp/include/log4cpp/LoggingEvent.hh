#ifndef TAV_LOG4CPP_LOGGINGEVENT_HH
#define TAV_LOG4CPP_LOGGINGEVENT_HH

#include <log4cpp/Portability.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/TimeStamp.hh>
#include <string>

namespace log4cpp
{

// One log record. Texts are UTF-8. The thread name is the numeric id of the
// creating thread; the time stamp is taken at construction.
struct LOG4CPP_EXPORT LoggingEvent {
public:
    LoggingEvent(const std::string& category, const std::string& message, const std::string& ndc,
                 Priority::Value priority);

    const std::string categoryName;
    const std::string message;
    const std::string ndc;
    Priority::Value priority;
    const std::string threadName;
    TimeStamp timeStamp;
};

} // namespace log4cpp

#endif
