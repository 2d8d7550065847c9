/*
 * Declares a layout whose format turns a logging event into one text line of its priority and
 * message.
 */
#ifndef TAV_LOG4CPP_SIMPLELAYOUT_HH
#define TAV_LOG4CPP_SIMPLELAYOUT_HH

#include <log4cpp/Layout.hh>

namespace log4cpp
{

// "<PRIORITY> - <message>\n"
class LOG4CPP_EXPORT SimpleLayout : public Layout
{
public:
    SimpleLayout();
    virtual ~SimpleLayout();
    virtual std::string format(const LoggingEvent& event);
};

} // namespace log4cpp

#endif
