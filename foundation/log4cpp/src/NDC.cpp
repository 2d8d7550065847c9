/*
 * Keeps a per-thread stack of nested diagnostic strings. The static functions reach the calling
 * thread's thread_local instance through getNDC and forward to the matching underscore method.
 * Each pushed entry stores its own message and a full text, which is its parent's full text, a
 * space and the message, so get returns the whole nesting without joining anything. cloneStack and
 * inherit let one thread hand a copy of its stack to another.
 */
#include <log4cpp/NDC.hh>

#include <atomic>

namespace log4cpp
{

namespace
{

// Set by the first push in any thread, never cleared. Until then every
// thread gets EmptyNdcString and no per-thread NDC is created.
std::atomic<bool> NdcEverPushed(false);
const std::string EmptyNdcString;

} // namespace

NDC::DiagnosticContext::DiagnosticContext(const std::string& message) : message(message), fullMessage(message) {}

NDC::DiagnosticContext::DiagnosticContext(const std::string& message, const DiagnosticContext& parent)
    : message(message), fullMessage(parent.fullMessage + " " + message)
{
}

NDC::NDC() {}
NDC::~NDC() {}

NDC& NDC::getNDC()
{
    // Built on first use in each thread and destroyed when that thread exits.
    static thread_local NDC ndc;
    return ndc;
}

void NDC::clear()
{
    getNDC()._clear();
}
NDC::ContextStack* NDC::cloneStack()
{
    return getNDC()._cloneStack();
}

const std::string& NDC::get()
{
    if (!NdcEverPushed.load(std::memory_order_relaxed)) {
        return EmptyNdcString;
    }
    return getNDC()._get();
}

size_t NDC::getDepth()
{
    return getNDC()._getDepth();
}
void NDC::inherit(ContextStack* stack)
{
    getNDC()._inherit(stack);
}
std::string NDC::pop()
{
    return getNDC()._pop();
}

void NDC::push(const std::string& message)
{
    NdcEverPushed.store(true, std::memory_order_relaxed);
    getNDC()._push(message);
}

void NDC::setMaxDepth(int maxDepth)
{
    getNDC()._setMaxDepth(maxDepth);
}

void NDC::_clear()
{
    _stack.clear();
}

NDC::ContextStack* NDC::_cloneStack()
{
    // Returns a heap copy that the caller must delete; later pushes and pops do not change it.
    return new ContextStack(_stack);
}

const std::string& NDC::_get() const
{
    // Each thread's own empty text while its stack is empty.
    static thread_local const std::string emptyText;
    return _stack.empty() ? emptyText : _stack.back().fullMessage;
}

size_t NDC::_getDepth() const
{
    return _stack.size();
}

void NDC::_inherit(ContextStack* stack)
{
    if (stack != nullptr) {
        // Replaces the whole stack with a copy; a null stack leaves the current one as it is.
        _stack = *stack;
    }
}

std::string NDC::_pop()
{
    // Popping an empty stack returns an empty string rather than failing.
    if (_stack.empty()) {
        return std::string();
    }
    // Only the entry's own message is returned, not the joined full text.
    std::string result = _stack.back().message;
    _stack.pop_back();
    return result;
}

void NDC::_push(const std::string& message)
{
    if (_stack.empty()) {
        _stack.push_back(DiagnosticContext(message));
    } else {
        // Pushing "req" and then "db" gives the full texts "req" and "req db".
        _stack.push_back(DiagnosticContext(message, _stack.back()));
    }
}

void NDC::_setMaxDepth(int maxDepth)
{
    // Only shrinks: a negative depth, or one at or above the current size, changes nothing. The
    // filler passed to resize is never used when shrinking.
    if (maxDepth >= 0 && _stack.size() > static_cast<size_t>(maxDepth)) {
        _stack.resize(static_cast<size_t>(maxDepth), DiagnosticContext(std::string()));
    }
}

} // namespace log4cpp
