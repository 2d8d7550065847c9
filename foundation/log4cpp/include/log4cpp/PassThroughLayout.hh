#ifndef TAV_LOG4CPP_PASSTHROUGHLAYOUT_HH
#define TAV_LOG4CPP_PASSTHROUGHLAYOUT_HH

#include <log4cpp/Layout.hh>

namespace log4cpp
{

// The message alone, nothing added.
class LOG4CPP_EXPORT PassThroughLayout : public Layout
{
public:
    virtual std::string format(const LoggingEvent& event) { return event.message; }
};

} // namespace log4cpp

#endif
