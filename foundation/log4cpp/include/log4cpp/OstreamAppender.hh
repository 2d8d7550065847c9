#ifndef TAV_LOG4CPP_OSTREAMAPPENDER_HH
#define TAV_LOG4CPP_OSTREAMAPPENDER_HH

#include <log4cpp/LayoutAppender.hh>
#include <ostream>
#include <string>

namespace log4cpp
{

// Writes each formatted event to a stream it does not own ("ConsoleAppender"
// in a properties file: standard output).
class LOG4CPP_EXPORT OstreamAppender : public LayoutAppender
{
public:
    OstreamAppender(const std::string& name, std::ostream* stream);
    virtual ~OstreamAppender();

    virtual bool reopen();
    virtual void close();

protected:
    virtual void _append(const LoggingEvent& event);
    std::ostream* _stream;
};

} // namespace log4cpp

#endif
