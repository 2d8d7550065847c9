#ifndef TAV_LOG4CPP_CATEGORY_HH
#define TAV_LOG4CPP_CATEGORY_HH

#include <atomic>
#include <cstdarg>
#include <log4cpp/Appender.hh>
#include <log4cpp/CategoryStream.hh>
#include <log4cpp/LoggingEvent.hh>
#include <log4cpp/Portability.hh>
#include <log4cpp/Priority.hh>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace log4cpp
{

// A named logger in the dotted hierarchy below the root (named ""). Its own
// priority NOTSET (900) means "inherit the parent's". Events go to its
// appenders and, while additive, to its parent's.
//
// Narrow texts are UTF-8; wide texts (UTF-16 on Windows) are converted to
// UTF-8 before they reach appenders. Wide formats follow the Windows wide
// printf family (%s takes a wide string) on Windows.
class LOG4CPP_EXPORT Category
{
    friend class HierarchyMaintainer;

public:
    static Category& getRoot();
    static void setRootPriority(Priority::Value priority);
    static Priority::Value getRootPriority() throw();
    static Category& getInstance(const std::string& name);
    static Category* exists(const std::string& name);
    static std::vector<Category*>* getCurrentCategories();
    // Removes (and, where owned, deletes) the appenders of every category.
    static void shutdown();
    static void shutdownForced();

    virtual ~Category();

    virtual const std::string& getName() const throw();
    // Throws std::invalid_argument for NOTSET (900) or more on the root.
    virtual void setPriority(Priority::Value priority);
    virtual Priority::Value getPriority() const throw();
    virtual Priority::Value getChainedPriority() const throw();
    virtual bool isPriorityEnabled(Priority::Value priority) const throw();

    // By pointer: the category owns the appender. By reference: it does not.
    virtual void addAppender(Appender* appender);
    virtual void addAppender(Appender& appender);
    inline void setAppender(Appender* appender)
    {
        if (appender) {
            addAppender(appender);
        } else {
            removeAllAppenders();
        }
    }
    inline void setAppender(Appender& appender) { addAppender(appender); }
    virtual Appender* getAppender() const;
    virtual Appender* getAppender(const std::string& name) const;
    virtual AppenderSet getAllAppenders() const;
    virtual void removeAllAppenders();
    virtual void removeAppender(Appender* appender);
    virtual bool ownsAppender() const throw() { return ownsAppender(getAppender()); }
    virtual bool ownsAppender(Appender* appender) const throw();
    virtual void callAppenders(const LoggingEvent& event) throw();

    virtual void setAdditivity(bool additivity);
    virtual bool getAdditivity() const throw();
    virtual Category* getParent() throw();
    virtual const Category* getParent() const throw();

    virtual void log(Priority::Value priority, const std::wstring& message) throw();
    virtual void log(Priority::Value priority, const std::string& message) throw();
    virtual void log(Priority::Value priority, const wchar_t* stringFormat, ...) throw();
    virtual void log(Priority::Value priority, const char* stringFormat, ...) throw();
    virtual void logva(Priority::Value priority, const wchar_t* stringFormat, va_list va) throw();
    virtual void logva(Priority::Value priority, const char* stringFormat, va_list va) throw();

#define TAV_LOG4CPP_LEVEL_CALLS(lower, Upper, LEVEL)                                                                   \
    void lower(const char* stringFormat, ...) throw();                                                                 \
    void lower(const wchar_t* stringFormat, ...) throw();                                                              \
    void lower(const std::string& message) throw();                                                                    \
    void lower(const std::wstring& message) throw();                                                                   \
    inline bool is##Upper##Enabled() const throw()                                                                     \
    {                                                                                                                  \
        return isPriorityEnabled(Priority::LEVEL);                                                                     \
    }                                                                                                                  \
    inline CategoryStream lower##Stream()                                                                              \
    {                                                                                                                  \
        return getStream(Priority::LEVEL);                                                                             \
    }

    TAV_LOG4CPP_LEVEL_CALLS(trace, Trace, TRACE)
    TAV_LOG4CPP_LEVEL_CALLS(debug, Debug, DEBUG)
    TAV_LOG4CPP_LEVEL_CALLS(info, Info, INFO)
    TAV_LOG4CPP_LEVEL_CALLS(notice, Notice, NOTICE)
    TAV_LOG4CPP_LEVEL_CALLS(warn, Warn, WARN)
    TAV_LOG4CPP_LEVEL_CALLS(error, Error, ERROR)
    TAV_LOG4CPP_LEVEL_CALLS(crit, Crit, CRIT)
    TAV_LOG4CPP_LEVEL_CALLS(alert, Alert, ALERT)
    TAV_LOG4CPP_LEVEL_CALLS(emerg, Emerg, EMERG)
    TAV_LOG4CPP_LEVEL_CALLS(fatal, Fatal, FATAL)
#undef TAV_LOG4CPP_LEVEL_CALLS

    virtual CategoryStream getStream(Priority::Value priority);
    virtual CategoryStream operator<<(Priority::Value priority);

protected:
    Category(const std::string& name, Category* parent, Priority::Value priority = Priority::NOTSET);

    virtual void _logUnconditionally(Priority::Value priority, const wchar_t* format, va_list arguments) throw();
    virtual void _logUnconditionally(Priority::Value priority, const char* format, va_list arguments) throw();
    virtual void _logUnconditionally2(Priority::Value priority, const std::wstring& message) throw();
    virtual void _logUnconditionally2(Priority::Value priority, const std::string& message) throw();

    typedef std::map<Appender*, bool> OwnsAppenderMap;
    // Whether the category owns the appender; entry points at the appender's
    // record, or at the end when it has none. The caller holds the appender lock.
    virtual bool ownsAppender(Appender* appender, OwnsAppenderMap::iterator& entry) throw();

private:
    Category(const Category& other);
    Category& operator=(const Category& other);

    void _releaseAppender(Appender* appender, bool owned);

    const std::string _name;
    Category* _parent;
    std::atomic<Priority::Value> _priority;
    AppenderSet _appender;
    mutable std::mutex _appenderSetMutex;
    OwnsAppenderMap _ownsAppender;
    std::atomic<bool> _isAdditive;
};

} // namespace log4cpp

#endif
