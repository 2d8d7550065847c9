#ifndef TAV_LOG4CPP_PROPERTYCONFIGURATOR_HH
#define TAV_LOG4CPP_PROPERTYCONFIGURATOR_HH

#include <log4cpp/Configurator.hh>
#include <log4cpp/Portability.hh>
#include <map>
#include <string>

namespace log4cpp
{

// Configures categories and appenders from a log4cpp properties file.
// variables: literal names (e.g. "{appdir}") replaced in every property value
// before the configuration is applied; null means none. All forms throw
// ConfigureFailure ("File <name> does not exist" for a file that cannot be
// read) and whatever the configuration itself throws.
class LOG4CPP_EXPORT PropertyConfigurator
{
public:
    typedef std::map<std::string, std::string> Variables;

    // A path in the ANSI code page (UTF-8 elsewhere).
    static void configure(const std::string& initFileName, const Variables* variables = 0);
    // A UTF-16 path (Windows); the failure text carries it in UTF-8.
    static void configure(const std::wstring& initFileName, const Variables* variables = 0);
    static void configureFromString(std::string text, const Variables* variables = 0);
};

} // namespace log4cpp

#endif
