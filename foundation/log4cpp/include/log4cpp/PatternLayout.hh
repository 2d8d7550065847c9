#ifndef TAV_LOG4CPP_PATTERNLAYOUT_HH
#define TAV_LOG4CPP_PATTERNLAYOUT_HH

#include <log4cpp/Configurator.hh>
#include <log4cpp/Layout.hh>
#include <sstream>
#include <string>
#include <vector>

namespace log4cpp
{

// printf-like conversion patterns:
//   %c{n} category (last n components)   %d{fmt} local date (strftime, %l = ms)
//   %m message   %n line feed   %p priority   %r ms since start   %R epoch s
//   %t thread    %u clock ticks   %x NDC   %% percent
// with optional [-]min.max width modifiers (e.g. %-5p, %.10c).
class LOG4CPP_EXPORT PatternLayout : public Layout
{
public:
    static const char* DEFAULT_CONVERSION_PATTERN; // "%m%n"
    static const char* SIMPLE_CONVERSION_PATTERN;  // "%p - %m%n"
    static const char* BASIC_CONVERSION_PATTERN;   // "%R %p %c %x: %m%n"
    static const char* TTCC_CONVERSION_PATTERN;    // "%r [%t] %p %c %x - %m%n"

    PatternLayout();
    virtual ~PatternLayout();

    virtual std::string format(const LoggingEvent& event);

    // Throws ConfigureFailure for an unknown conversion character; the
    // previous pattern stays in force then.
    virtual void setConversionPattern(const std::string& conversionPattern);
    virtual std::string getConversionPattern() const;
    virtual void clearConversionPattern();

    class LOG4CPP_EXPORT PatternComponent
    {
    public:
        virtual ~PatternComponent() {}
        virtual void append(std::ostringstream& out, const LoggingEvent& event) = 0;
    };

private:
    typedef std::vector<PatternComponent*> ComponentVector;
    ComponentVector _components;
    std::string _conversionPattern;
};

} // namespace log4cpp

#endif
