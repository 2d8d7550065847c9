#ifndef TAV_LOG4CPP_EXPORT_HH
#define TAV_LOG4CPP_EXPORT_HH
#include <log4cpp/Portability.hh>
#endif
