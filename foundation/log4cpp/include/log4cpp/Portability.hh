// Tavrolin's log4cpp-compatible core: portability switches.
// Code can test LOG4CPP_TAV_COMPAT to use the system's extensions (wide-character
// calls, TRACE, configuration variables), which the upstream library lacks.
#ifndef TAV_LOG4CPP_PORTABILITY_HH
#define TAV_LOG4CPP_PORTABILITY_HH

#define LOG4CPP_TAV_COMPAT 1
#define LOG4CPP_HAS_WCHAR_T 1
#define LOG4CPP_HAVE_SSTREAM 1

#ifndef LOG4CPP_EXPORT
#define LOG4CPP_EXPORT
#endif

#endif
