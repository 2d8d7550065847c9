#ifndef TAV_LOG4CPP_NDC_HH
#define TAV_LOG4CPP_NDC_HH

#include <log4cpp/Portability.hh>
#include <string>
#include <vector>

namespace log4cpp
{

// Nested diagnostic context, one stack per thread. Until the first push in any
// thread, get() answers one shared empty text and no per-thread object is made.
class LOG4CPP_EXPORT NDC
{
public:
    struct DiagnosticContext {
        DiagnosticContext(const std::string& message);
        DiagnosticContext(const std::string& message, const DiagnosticContext& parent);
        std::string message;
        std::string fullMessage;
    };
    typedef std::vector<DiagnosticContext> ContextStack;

    static void clear();
    static ContextStack* cloneStack();
    static const std::string& get();
    static size_t getDepth();
    static void inherit(ContextStack* stack);
    static std::string pop();
    static void push(const std::string& message);
    static void setMaxDepth(int maxDepth);
    static NDC& getNDC();

    NDC();
    virtual ~NDC();

    virtual void _clear();
    virtual ContextStack* _cloneStack();
    virtual const std::string& _get() const;
    virtual size_t _getDepth() const;
    virtual void _inherit(ContextStack* stack);
    virtual std::string _pop();
    virtual void _push(const std::string& message);
    virtual void _setMaxDepth(int maxDepth);

    ContextStack _stack;
};

} // namespace log4cpp

#endif
