/*
 * A process-wide hierarchy creates each named category, together with any missing ancestors, on
 * first request and never frees it. A log call compares its priority with the category's own value
 * or with the nearest ancestor's set value. It then turns the text into UTF-8, wraps it in a
 * LoggingEvent and hands it to each attached appender, then to the parent's appenders while
 * additivity holds. Appenders added by pointer are owned and shared through a reference count; the
 * last owning category to drop one deletes it. Every logging entry point swallows exceptions, so a
 * failed line is lost rather than thrown.
 */
#include <log4cpp/Category.hh>
#include <log4cpp/NDC.hh>
#include <log4cpp/StringUtil.hh>

#include <map>
#include <mutex>
#include <vector>

namespace log4cpp
{

// The category hierarchy: every category by name, created with its parents on
// first request. Categories live until the process ends.
class HierarchyMaintainer
{
public:
    static HierarchyMaintainer& instance()
    {
        static HierarchyMaintainer* maintainer = new HierarchyMaintainer;
        return *maintainer;
    }

    Category* exists(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _categories.find(name);
        return it == _categories.end() ? nullptr : it->second;
    }

    Category& getInstance(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return *_getInstance(name);
    }

    // Returns a new vector that the caller must delete; it is a snapshot, so categories created
    // later are not in it.
    std::vector<Category*>* getCurrentCategories()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<Category*>* result = new std::vector<Category*>;
        for (auto& entry : _categories) {
            result->push_back(entry.second);
        }
        return result;
    }

    // Collects the categories under the hierarchy lock but detaches their appenders after
    // releasing it, so appender destructors never run while _mutex is held.
    void shutdown()
    {
        std::vector<Category*> categories;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (auto& entry : _categories) {
                categories.push_back(entry.second);
            }
        }
        for (Category* category : categories) {
            category->removeAllAppenders();
        }
    }

private:
    // Runs with _mutex held and recurses on the parent name: "a.b.c" creates "a.b", which creates
    // "a", whose parent is the root "". The root starts at INFO and every other new category at
    // NOTSET, so it inherits.
    Category* _getInstance(const std::string& name)
    {
        auto it = _categories.find(name);
        if (it != _categories.end()) {
            return it->second;
        }
        Category* category;
        if (name.empty()) {
            category = new Category(name, nullptr, Priority::INFO);
        } else {
            std::string::size_type dot = name.find_last_of('.');
            // A name with no dot hangs directly under the root; ".a" also does, because substr(0,
            // 0) is the root's empty name.
            Category* parent = dot == std::string::npos ? _getInstance("") : _getInstance(name.substr(0, dot));
            category = new Category(name, parent, Priority::NOTSET);
        }
        _categories[name] = category;
        return category;
    }

    std::mutex _mutex;
    std::map<std::string, Category*> _categories;
};

Category& Category::getRoot()
{
    return getInstance("");
}

void Category::setRootPriority(Priority::Value priority)
{
    getRoot().setPriority(priority);
}

Priority::Value Category::getRootPriority() throw()
{
    return getRoot().getPriority();
}

Category& Category::getInstance(const std::string& name)
{
    return HierarchyMaintainer::instance().getInstance(name);
}

Category* Category::exists(const std::string& name)
{
    return HierarchyMaintainer::instance().exists(name);
}

std::vector<Category*>* Category::getCurrentCategories()
{
    return HierarchyMaintainer::instance().getCurrentCategories();
}

void Category::shutdown()
{
    HierarchyMaintainer::instance().shutdown();
}

void Category::shutdownForced()
{
    // Detaching first releases the owned appenders; closeAll then closes every appender still
    // registered, including those attached by reference.
    shutdown();
    Appender::closeAll();
}

Category::Category(const std::string& name, Category* parent, Priority::Value priority)
    : _name(name), _parent(parent), _priority(priority), _isAdditive(true)
{
}

Category::~Category()
{
    removeAllAppenders();
}

const std::string& Category::getName() const throw()
{
    return _name;
}

void Category::setPriority(Priority::Value priority)
{
    // Any category with a parent may take NOTSET, which makes it inherit again. The root accepts
    // only values below NOTSET, because getChainedPriority stops at the root and returns its
    // value.
    if (priority < Priority::NOTSET || getParent() != nullptr) {
        _priority.store(priority, std::memory_order_relaxed);
    } else {
        throw std::invalid_argument("cannot set priority NOTSET on Root Category");
    }
}

Priority::Value Category::getPriority() const throw()
{
    return _priority.load(std::memory_order_relaxed);
}

Priority::Value Category::getChainedPriority() const throw()
{
    const Category* c = this;
    Priority::Value priority = c->getPriority();
    // Walks up while the value is NOTSET or higher. Example: a NOTSET category under a NOTSET
    // parent under a root at INFO yields INFO.
    while (priority >= Priority::NOTSET && c->getParent() != nullptr) {
        c = c->getParent();
        priority = c->getPriority();
    }
    return priority;
}

bool Category::isPriorityEnabled(Priority::Value priority) const throw()
{
    // The requested priority is enabled when its value is at most the effective one, so a more
    // severe (smaller) value passes a less severe setting.
    return getChainedPriority() >= priority;
}

void Category::addAppender(Appender* appender)
{
    if (appender == nullptr) {
        throw std::invalid_argument("NULL appender");
    }
    std::lock_guard<std::mutex> lock(_appenderSetMutex);
    // Adding an appender that is already in the set does nothing, so each category raises the
    // owner count at most once.
    if (_appender.insert(appender).second) {
        _ownsAppender[appender] = true;
        // The owner count is shared by every category that took this appender by pointer;
        // _releaseAppender deletes the appender when the count reaches zero.
        appender->_owners.fetch_add(1);
    }
}

void Category::addAppender(Appender& appender)
{
    std::lock_guard<std::mutex> lock(_appenderSetMutex);
    // By-reference appenders are recorded as not owned and their owner count is left alone, so
    // removing them never deletes them.
    if (_appender.insert(&appender).second) {
        _ownsAppender[&appender] = false;
    }
}

Appender* Category::getAppender() const
{
    std::lock_guard<std::mutex> lock(_appenderSetMutex);
    return _appender.empty() ? nullptr : *_appender.begin();
}

Appender* Category::getAppender(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(_appenderSetMutex);
    for (Appender* appender : _appender) {
        if (appender->getName() == name) {
            return appender;
        }
    }
    return nullptr;
}

AppenderSet Category::getAllAppenders() const
{
    std::lock_guard<std::mutex> lock(_appenderSetMutex);
    // Returns a copy, so the caller may iterate it while appenders are added or removed.
    return _appender;
}

void Category::_releaseAppender(Appender* appender, bool owned)
{
    // fetch_sub returns the previous count, so 1 means this category held the last ownership.
    // Example: an appender added by pointer to two categories survives the first removal and is
    // deleted by the second.
    if (owned && appender->_owners.fetch_sub(1) == 1) {
        delete appender;
    }
}

void Category::removeAllAppenders()
{
    OwnsAppenderMap released;
    {
        std::lock_guard<std::mutex> lock(_appenderSetMutex);
        // Swapping out the ownership map under the lock and releasing afterwards keeps appender
        // destructors from running while _appenderSetMutex is held.
        released.swap(_ownsAppender);
        _appender.clear();
    }
    for (auto& entry : released) {
        _releaseAppender(entry.first, entry.second);
    }
}

void Category::removeAppender(Appender* appender)
{
    bool owned = false;
    {
        std::lock_guard<std::mutex> lock(_appenderSetMutex);
        // An appender that is not attached here is ignored, so a second removal never releases it
        // twice.
        if (_appender.erase(appender) == 0) {
            return;
        }
        OwnsAppenderMap::iterator entry;
        owned = ownsAppender(appender, entry);
        if (entry != _ownsAppender.end()) {
            _ownsAppender.erase(entry);
        }
    }
    _releaseAppender(appender, owned);
}

bool Category::ownsAppender(Appender* appender, OwnsAppenderMap::iterator& entry) throw()
{
    entry = _ownsAppender.find(appender);
    return entry != _ownsAppender.end() && entry->second;
}

bool Category::ownsAppender(Appender* appender) const throw()
{
    std::lock_guard<std::mutex> lock(_appenderSetMutex);
    auto it = _ownsAppender.find(appender);
    return it != _ownsAppender.end() && it->second;
}

void Category::callAppenders(const LoggingEvent& event) throw()
{
    {
        // Appenders run while the set lock is held, so add and remove calls on this category wait
        // until the event has reached every appender.
        std::lock_guard<std::mutex> lock(_appenderSetMutex);
        for (Appender* appender : _appender) {
            // An appender that cannot format or write the event (no memory
            // for a huge text) loses this line; the others still get it.
            try {
                appender->doAppend(event);
            } catch (...) {
            }
        }
    }
    // The walk up the chain stops at the first non-additive category or at the root, and the
    // parent's lock is taken only after this one is released.
    if (getAdditivity() && getParent() != nullptr) {
        getParent()->callAppenders(event);
    }
}

void Category::setAdditivity(bool additivity)
{
    _isAdditive.store(additivity);
}

bool Category::getAdditivity() const throw()
{
    return _isAdditive.load();
}

Category* Category::getParent() throw()
{
    return _parent;
}

const Category* Category::getParent() const throw()
{
    return _parent;
}

void Category::log(Priority::Value priority, const std::wstring& message) throw()
{
    if (isPriorityEnabled(priority)) {
        _logUnconditionally2(priority, message);
    }
}

void Category::log(Priority::Value priority, const std::string& message) throw()
{
    if (isPriorityEnabled(priority)) {
        _logUnconditionally2(priority, message);
    }
}

void Category::log(Priority::Value priority, const wchar_t* stringFormat, ...) throw()
{
    if (isPriorityEnabled(priority)) {
        va_list va;
        va_start(va, stringFormat);
        _logUnconditionally(priority, stringFormat, va);
        va_end(va);
    }
}

void Category::log(Priority::Value priority, const char* stringFormat, ...) throw()
{
    if (isPriorityEnabled(priority)) {
        va_list va;
        va_start(va, stringFormat);
        _logUnconditionally(priority, stringFormat, va);
        va_end(va);
    }
}

void Category::logva(Priority::Value priority, const wchar_t* stringFormat, va_list va) throw()
{
    if (isPriorityEnabled(priority)) {
        _logUnconditionally(priority, stringFormat, va);
    }
}

void Category::logva(Priority::Value priority, const char* stringFormat, va_list va) throw()
{
    if (isPriorityEnabled(priority)) {
        _logUnconditionally(priority, stringFormat, va);
    }
}

// Generates four forms for each level (narrow and wide format, narrow and wide string). Each form
// checks the level before any formatting, so disabled calls never build text.
#define TAV_LOG4CPP_LEVEL_DEFINITIONS(lower, LEVEL)                                                                    \
    void Category::lower(const char* stringFormat, ...) throw()                                                        \
    {                                                                                                                  \
        if (isPriorityEnabled(Priority::LEVEL)) {                                                                      \
            va_list va;                                                                                                \
            va_start(va, stringFormat);                                                                                \
            _logUnconditionally(Priority::LEVEL, stringFormat, va);                                                    \
            va_end(va);                                                                                                \
        }                                                                                                              \
    }                                                                                                                  \
    void Category::lower(const wchar_t* stringFormat, ...) throw()                                                     \
    {                                                                                                                  \
        if (isPriorityEnabled(Priority::LEVEL)) {                                                                      \
            va_list va;                                                                                                \
            va_start(va, stringFormat);                                                                                \
            _logUnconditionally(Priority::LEVEL, stringFormat, va);                                                    \
            va_end(va);                                                                                                \
        }                                                                                                              \
    }                                                                                                                  \
    void Category::lower(const std::string& message) throw()                                                           \
    {                                                                                                                  \
        if (isPriorityEnabled(Priority::LEVEL)) {                                                                      \
            _logUnconditionally2(Priority::LEVEL, message);                                                            \
        }                                                                                                              \
    }                                                                                                                  \
    void Category::lower(const std::wstring& message) throw()                                                          \
    {                                                                                                                  \
        if (isPriorityEnabled(Priority::LEVEL)) {                                                                      \
            _logUnconditionally2(Priority::LEVEL, message);                                                            \
        }                                                                                                              \
    }

TAV_LOG4CPP_LEVEL_DEFINITIONS(trace, TRACE)
TAV_LOG4CPP_LEVEL_DEFINITIONS(debug, DEBUG)
TAV_LOG4CPP_LEVEL_DEFINITIONS(info, INFO)
TAV_LOG4CPP_LEVEL_DEFINITIONS(notice, NOTICE)
TAV_LOG4CPP_LEVEL_DEFINITIONS(warn, WARN)
TAV_LOG4CPP_LEVEL_DEFINITIONS(error, ERROR)
TAV_LOG4CPP_LEVEL_DEFINITIONS(crit, CRIT)
TAV_LOG4CPP_LEVEL_DEFINITIONS(alert, ALERT)
TAV_LOG4CPP_LEVEL_DEFINITIONS(emerg, EMERG)
TAV_LOG4CPP_LEVEL_DEFINITIONS(fatal, FATAL)
#undef TAV_LOG4CPP_LEVEL_DEFINITIONS

CategoryStream Category::getStream(Priority::Value priority)
{
    // A disabled priority becomes NOTSET in the stream, which turns every insertion into a no-op
    // that allocates no buffer.
    return CategoryStream(*this, isPriorityEnabled(priority) ? priority : Priority::NOTSET);
}

CategoryStream Category::operator<<(Priority::Value priority)
{
    return getStream(priority);
}

// A logging call never ends the process: when formatting, converting or
// copying the text fails (no memory for a huge one), the line is dropped.

void Category::_logUnconditionally(Priority::Value priority, const wchar_t* format, va_list arguments) throw()
{
    try {
        // vformW consumes the va_list; the variadic caller calls va_end after this returns.
        _logUnconditionally2(priority, StringUtil::vformW(format, arguments));
    } catch (...) {
    }
}

void Category::_logUnconditionally(Priority::Value priority, const char* format, va_list arguments) throw()
{
    try {
        _logUnconditionally2(priority, StringUtil::vform(format, arguments));
    } catch (...) {
    }
}

void Category::_logUnconditionally2(Priority::Value priority, const std::wstring& message) throw()
{
    try {
        // Wide text becomes UTF-8 before the event is built; a failed conversion yields an empty
        // message, which is still logged.
        _logUnconditionally2(priority, StringUtil::wideToUtf8(message));
    } catch (...) {
    }
}

void Category::_logUnconditionally2(Priority::Value priority, const std::string& message) throw()
{
    try {
        // The event records the category name, the message and NDC::get() at the moment of the
        // call; callAppenders then passes it up the chain.
        LoggingEvent event(getName(), message, NDC::get(), priority);
        callAppenders(event);
    } catch (...) {
    }
}

} // namespace log4cpp
