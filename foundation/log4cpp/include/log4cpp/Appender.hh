#ifndef TAV_LOG4CPP_APPENDER_HH
#define TAV_LOG4CPP_APPENDER_HH

#include <atomic>
#include <log4cpp/Layout.hh>
#include <log4cpp/LoggingEvent.hh>
#include <log4cpp/Portability.hh>
#include <log4cpp/Priority.hh>
#include <set>
#include <string>

namespace log4cpp
{

class LOG4CPP_EXPORT Filter;

// Base of every appender. Every live appender is registered by name.
class LOG4CPP_EXPORT Appender
{
    friend class Category;
    friend class PropertyConfiguratorImpl;

public:
    static Appender* getAppender(const std::string& name);
    static bool reopenAll();
    static void closeAll();

protected:
    Appender(const std::string& name);

public:
    virtual ~Appender();

    virtual void doAppend(const LoggingEvent& event) = 0;
    virtual bool reopen() = 0;
    virtual void close() = 0;
    virtual bool requiresLayout() const = 0;
    virtual void setLayout(Layout* layout) = 0;
    inline const std::string& getName() const { return _name; }
    virtual void setThreshold(Priority::Value priority) = 0;
    virtual Priority::Value getThreshold() = 0;
    virtual void setFilter(Filter* filter) = 0;
    virtual Filter* getFilter() = 0;

private:
    Appender(const Appender&);
    Appender& operator=(const Appender&);

    const std::string _name;
    // Number of categories that own this appender (added by pointer); the
    // last one to let go deletes it.
    std::atomic<int> _owners;
};

typedef std::set<Appender*> AppenderSet;

} // namespace log4cpp

#endif
