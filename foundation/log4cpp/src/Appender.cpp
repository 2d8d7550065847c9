/*
 * Every Appender puts itself into a process-wide map by name when constructed and takes itself out
 * when destroyed, which lets reopenAll and closeAll reach all live appenders. AppenderSkeleton
 * filters each event by threshold and by an owned Filter, holding a recursive mutex, before it
 * calls the subclass's _append. LayoutAppender owns its layout and swaps a null one for a default.
 * OstreamAppender writes the formatted text to a stream that it does not delete.
 */
#include <log4cpp/Appender.hh>
#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/LayoutAppender.hh>
#include <log4cpp/OstreamAppender.hh>

#include <map>
#include <mutex>
#include <vector>

namespace log4cpp
{

namespace
{

// The registry of live appenders by name. Never destroyed, so appenders that
// outlive static destruction can still unregister.
struct AppenderRegistry {
    std::mutex mutex;
    std::map<std::string, Appender*> byName;
};

AppenderRegistry& registry()
{
    static AppenderRegistry* instance = new AppenderRegistry;
    return *instance;
}

// Copies the pointers under the lock, so reopen and close run without holding the registry mutex.
std::vector<Appender*> allAppenders()
{
    AppenderRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<Appender*> result;
    for (auto& entry : r.byName) {
        result.push_back(entry.second);
    }
    return result;
}

} // namespace

Appender::Appender(const std::string& name) : _name(name), _owners(0)
{
    AppenderRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A second appender with the same name replaces the first in the map, and getAppender then
    // finds only the newer one.
    r.byName[_name] = this;
}

Appender::~Appender()
{
    AppenderRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(_name);
    // Erases only when the entry still points at this object, so destroying a replaced appender
    // leaves its successor registered.
    if (it != r.byName.end() && it->second == this) {
        r.byName.erase(it);
    }
}

Appender* Appender::getAppender(const std::string& name)
{
    AppenderRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

bool Appender::reopenAll()
{
    bool result = true;
    for (Appender* appender : allAppenders()) {
        // Calling reopen before the && means every appender is reopened even after one fails; the
        // result is false if any of them failed.
        result = appender->reopen() && result;
    }
    return result;
}

void Appender::closeAll()
{
    for (Appender* appender : allAppenders()) {
        appender->close();
    }
}

AppenderSkeleton::AppenderSkeleton(const std::string& name)
    : Appender(name), _threshold(Priority::NOTSET), _filter(nullptr)
{
}

AppenderSkeleton::~AppenderSkeleton()
{
    delete _filter;
}

void AppenderSkeleton::doAppend(const LoggingEvent& event)
{
    Priority::Value threshold = _threshold.load(std::memory_order_relaxed);
    // A NOTSET threshold lets every event through; otherwise an event passes when its priority
    // value is not above the threshold.
    if (threshold == Priority::NOTSET || event.priority <= threshold) {
        std::lock_guard<std::recursive_mutex> lock(_appendMutex);
        // Only an explicit DENY drops the event; any other decision lets it through.
        if (_filter == nullptr || _filter->decide(event) != Filter::DENY) {
            _append(event);
        }
    }
}

bool AppenderSkeleton::reopen()
{
    return true;
}

void AppenderSkeleton::setThreshold(Priority::Value priority)
{
    _threshold.store(priority, std::memory_order_relaxed);
}

Priority::Value AppenderSkeleton::getThreshold()
{
    return _threshold.load(std::memory_order_relaxed);
}

void AppenderSkeleton::setFilter(Filter* filter)
{
    std::lock_guard<std::recursive_mutex> lock(_appendMutex);
    // The appender owns the filter: setting a different one deletes the old one, and setting the
    // same pointer again keeps it alive.
    if (_filter != filter) {
        delete _filter;
        _filter = filter;
    }
}

Filter* AppenderSkeleton::getFilter()
{
    return _filter;
}

LayoutAppender::LayoutAppender(const std::string& name) : AppenderSkeleton(name), _layout(new DefaultLayoutType()) {}

LayoutAppender::~LayoutAppender()
{
    delete _layout;
}

bool LayoutAppender::requiresLayout() const
{
    return true;
}

void LayoutAppender::setLayout(Layout* layout)
{
    std::lock_guard<std::recursive_mutex> lock(_appendMutex);
    if (layout != _layout) {
        Layout* old = _layout;
        // A null layout becomes a fresh default, so _getLayout always has an object to
        // dereference.
        _layout = layout != nullptr ? layout : new DefaultLayoutType();
        delete old;
    }
}

Layout& LayoutAppender::_getLayout()
{
    return *_layout;
}

OstreamAppender::OstreamAppender(const std::string& name, std::ostream* stream) : LayoutAppender(name), _stream(stream)
{
}

OstreamAppender::~OstreamAppender()
{
    close();
}

bool OstreamAppender::reopen()
{
    return true;
}

void OstreamAppender::close() {}

void OstreamAppender::_append(const LoggingEvent& event)
{
    if (_stream != nullptr) {
        (*_stream) << _getLayout().format(event);
        _stream->flush();
    }
}

} // namespace log4cpp
