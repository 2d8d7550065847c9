#ifndef TAV_LOG4CPP_BASICLAYOUT_HH
#define TAV_LOG4CPP_BASICLAYOUT_HH

#include <log4cpp/Layout.hh>

namespace log4cpp
{

// "<seconds> <PRIORITY> <category> <ndc>: <message>\n"
class LOG4CPP_EXPORT BasicLayout : public Layout
{
public:
    BasicLayout();
    virtual ~BasicLayout();
    virtual std::string format(const LoggingEvent& event);
};

} // namespace log4cpp

#endif
