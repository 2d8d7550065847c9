#ifndef TAV_LOG4CPP_APPENDERSKELETON_HH
#define TAV_LOG4CPP_APPENDERSKELETON_HH

#include <log4cpp/Appender.hh>
#include <log4cpp/Filter.hh>
#include <mutex>

namespace log4cpp
{

// Threshold and filter handling; _append is called for events that pass both,
// one at a time per appender.
class LOG4CPP_EXPORT AppenderSkeleton : public Appender
{
protected:
    AppenderSkeleton(const std::string& name);

public:
    virtual ~AppenderSkeleton(); // deletes the filter chain

    virtual void doAppend(const LoggingEvent& event);
    virtual bool reopen();
    virtual void close() = 0;
    virtual bool requiresLayout() const = 0;
    virtual void setLayout(Layout* layout) = 0;
    virtual void setThreshold(Priority::Value priority);
    virtual Priority::Value getThreshold();
    virtual void setFilter(Filter* filter);
    virtual Filter* getFilter();

protected:
    virtual void _append(const LoggingEvent& event) = 0;

    // Held around _append (and by appenders around their own file changes).
    std::recursive_mutex _appendMutex;

private:
    std::atomic<Priority::Value> _threshold;
    Filter* _filter;
};

} // namespace log4cpp

#endif
