#ifndef TAV_LOG4CPP_PROPERTYCONFIGURATORIMPL_HH
#define TAV_LOG4CPP_PROPERTYCONFIGURATORIMPL_HH

#include <iosfwd>
#include <list>
#include <log4cpp/Appender.hh>
#include <log4cpp/Category.hh>
#include <log4cpp/Configurator.hh>
#include <log4cpp/Properties.hh>
#include <map>
#include <string>

namespace log4cpp
{

// Replaces every occurrence of from in text by to, left to right; text
// inserted for one occurrence is not searched again. An empty from does nothing.
LOG4CPP_EXPORT void ReplaceAllOccurrences(std::string& text, const std::string& from, const std::string& to);

class LOG4CPP_EXPORT PropertyConfiguratorImpl
{
public:
    typedef std::map<std::string, std::string> Variables;
    typedef std::map<std::string, Appender*> AppenderMap;

    PropertyConfiguratorImpl();
    virtual ~PropertyConfiguratorImpl();

    virtual void doConfigure(std::istream& in, const Variables* variables);
    virtual void doConfigure(const std::wstring& initFileName, const Variables* variables);
    virtual void doConfigure(const std::string& initFileName, const Variables* variables);

    // Applies the variables (in key order) to every property value.
    void replaceVariables(const Variables* variables);

    const Properties& getProperties() const { return _properties; }

protected:
    void instantiateAllAppenders();
    void configureCategory(const std::string& categoryName);
    void getCategories(std::list<std::string>& categories) const;
    Appender* instantiateAppender(const std::string& name);
    void setLayout(Appender* appender, const std::string& name);

    Properties _properties;
    AppenderMap _allAppenders;
};

} // namespace log4cpp

#endif
