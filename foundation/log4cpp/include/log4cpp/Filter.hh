#ifndef TAV_LOG4CPP_FILTER_HH
#define TAV_LOG4CPP_FILTER_HH

#include <log4cpp/LoggingEvent.hh>
#include <log4cpp/Portability.hh>

namespace log4cpp
{

// A chain of filters: DENY drops the event, ACCEPT logs it at once, NEUTRAL
// asks the next filter (the end of the chain logs).
class LOG4CPP_EXPORT Filter
{
public:
    typedef enum { DENY = -1, NEUTRAL = 0, ACCEPT = 1 } Decision;

    Filter();
    virtual ~Filter(); // deletes the chained filter

    virtual void setChainedFilter(Filter* filter);
    virtual Filter* getChainedFilter();
    virtual Filter* getEndOfChain();
    virtual void appendChainedFilter(Filter* filter);
    virtual Decision decide(const LoggingEvent& event);

protected:
    virtual Decision _decide(const LoggingEvent& event) = 0;

private:
    Filter* _chainedFilter;
};

} // namespace log4cpp

#endif
