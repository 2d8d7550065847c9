/*
 * Declares ConfigureFailure, the std::runtime_error thrown when a configuration cannot be applied.
 */
#ifndef TAV_LOG4CPP_CONFIGURATOR_HH
#define TAV_LOG4CPP_CONFIGURATOR_HH

#include <log4cpp/Portability.hh>
#include <stdexcept>
#include <string>

namespace log4cpp
{

class LOG4CPP_EXPORT ConfigureFailure : public std::runtime_error
{
public:
    ConfigureFailure(const std::string& reason);
};

} // namespace log4cpp

#endif
