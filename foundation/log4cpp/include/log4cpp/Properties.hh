#ifndef TAV_LOG4CPP_PROPERTIES_HH
#define TAV_LOG4CPP_PROPERTIES_HH

#include <iosfwd>
#include <log4cpp/Portability.hh>
#include <map>
#include <string>

namespace log4cpp
{

// log4cpp's properties: "name = value" lines; "#" starts a comment anywhere
// in a line; a leading "log4cpp." or "log4j." is dropped from names; the
// first definition of a name wins; ${NAME} in a value is replaced by the
// environment variable NAME, else by an earlier property NAME, else by "".
class LOG4CPP_EXPORT Properties : public std::map<std::string, std::string>
{
public:
    Properties();
    virtual ~Properties();

    virtual void load(std::istream& in);
    virtual void save(std::ostream& out);

    virtual int getInt(const std::string& property, int defaultValue);
    virtual bool getBool(const std::string& property, bool defaultValue);
    virtual std::string getString(const std::string& property, const char* defaultValue);

protected:
    virtual void _substituteVariables(std::string& value);
};

} // namespace log4cpp

#endif
