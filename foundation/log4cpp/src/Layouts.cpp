/*
 * Two fixed layouts, each rendering one event as a single newline-terminated line built in an
 * ostringstream.
 */
#include <log4cpp/BasicLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/SimpleLayout.hh>

#include <sstream>

namespace log4cpp
{

BasicLayout::BasicLayout() {}
BasicLayout::~BasicLayout() {}

std::string BasicLayout::format(const LoggingEvent& event)
{
    std::ostringstream out;
    // Fields run seconds, priority name, category, NDC, then a colon and the message, e.g. "12
    // INFO app ctx: started".
    out << event.timeStamp.getSeconds() << " " << Priority::getPriorityName(event.priority) << " " << event.categoryName
        << " " << event.ndc << ": " << event.message << "\n";
    return out.str();
}

SimpleLayout::SimpleLayout() {}
SimpleLayout::~SimpleLayout() {}

std::string SimpleLayout::format(const LoggingEvent& event)
{
    std::ostringstream out;
    const std::string& name = Priority::getPriorityName(event.priority);
    // The width applies only to the next insertion, the name, so "INFO" becomes "INFO    " (eight
    // columns, left-aligned) before ": ".
    out.width(Priority::MESSAGE_SIZE);
    out.setf(std::ios::left);
    out << name << ": " << event.message << "\n";
    return out.str();
}

} // namespace log4cpp
