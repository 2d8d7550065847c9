/*
 * Configures the category tree from properties text in fixed steps: load the properties, replace
 * the caller's variables in every value, create an appender for each "appender.<name>" key, then
 * set priority, additivity and appenders on the root and on each "category.<name>" entry. Each
 * configure call uses a fresh PropertyConfiguratorImpl, whose _allAppenders map is the only link
 * between the appender step and the category step. All appenders are built before any category,
 * because categories look them up by name; appenders that no category took are freed when the impl
 * is destroyed.
 */
#include <log4cpp/BasicLayout.hh>
#include <log4cpp/FileAppender.hh>
#include <log4cpp/OstreamAppender.hh>
#include <log4cpp/PassThroughLayout.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/PropertyConfigurator.hh>
#include <log4cpp/PropertyConfiguratorImpl.hh>
#include <log4cpp/RollingFileAppender.hh>
#include <log4cpp/SimpleLayout.hh>
#include <log4cpp/StringUtil.hh>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace log4cpp
{

ConfigureFailure::ConfigureFailure(const std::string& reason) : std::runtime_error(reason) {}

void ReplaceAllOccurrences(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) {
        return; // an empty name would match everywhere
    }
    std::string::size_type position = 0;
    for (;;) {
        std::string::size_type found = text.find(from, position);
        if (found == std::string::npos) {
            return;
        }
        text.replace(found, from.size(), to);
        // Scanning resumes after the inserted text, so a replacement that contains the searched
        // name is not replaced again: "a" to "aa" in "xa" gives "xaa" and stops.
        position = found + to.size();
    }
}

void PropertyConfigurator::configure(const std::string& initFileName, const Variables* variables)
{
    // The impl is destroyed when this call ends, even after a throw, which releases any appender
    // that no category took.
    PropertyConfiguratorImpl configurator;
    configurator.doConfigure(initFileName, variables);
}

void PropertyConfigurator::configure(const std::wstring& initFileName, const Variables* variables)
{
    PropertyConfiguratorImpl configurator;
    configurator.doConfigure(initFileName, variables);
}

// The text is copied into the stream, so the caller's string is not referenced afterwards.
void PropertyConfigurator::configureFromString(std::string text, const Variables* variables)
{
    std::istringstream in(text);
    PropertyConfiguratorImpl configurator;
    configurator.doConfigure(in, variables);
}

PropertyConfiguratorImpl::PropertyConfiguratorImpl() {}
PropertyConfiguratorImpl::~PropertyConfiguratorImpl()
{
    // Appenders that no category took (unused, or left by a failed
    // configuration) would never get an event: release them.
    for (auto& entry : _allAppenders) {
        if (entry.second->_owners.load() == 0) {
            delete entry.second;
        }
    }
}

void PropertyConfiguratorImpl::doConfigure(const std::string& initFileName, const Variables* variables)
{
    std::ifstream in(initFileName.c_str());
    if (!in) {
        throw ConfigureFailure("File " + initFileName + " does not exist");
    }
    doConfigure(in, variables);
}

void PropertyConfiguratorImpl::doConfigure(const std::wstring& initFileName, const Variables* variables)
{
#ifdef _WIN32
    // libstdc++ on Windows opens a wide path through _wfopen.
    std::ifstream in(initFileName.c_str());
#else
    // Elsewhere the wide name is converted to UTF-8 for the narrow constructor.
    std::ifstream in(StringUtil::wideToUtf8(initFileName).c_str());
#endif
    if (!in) {
        throw ConfigureFailure("File " + StringUtil::wideToUtf8(initFileName) + " does not exist");
    }
    doConfigure(in, variables);
}

void PropertyConfiguratorImpl::doConfigure(std::istream& in, const Variables* variables)
{
    _properties.load(in);
    replaceVariables(variables);
    instantiateAllAppenders();
    std::list<std::string> categories;
    getCategories(categories);
    for (const std::string& category : categories) {
        configureCategory(category);
    }
}

void PropertyConfiguratorImpl::replaceVariables(const Variables* variables)
{
    // Runs after the properties' own ${...} expansion and changes values only, never keys.
    if (variables == nullptr || variables->empty()) {
        return;
    }
    for (const auto& variable : *variables) {
        if (variable.first.empty()) {
            continue;
        }
        for (auto& property : _properties) {
            ReplaceAllOccurrences(property.second, variable.first, variable.second);
        }
    }
}

void PropertyConfiguratorImpl::instantiateAllAppenders()
{
    const std::string prefix = "appender.";
    std::string current;
    // The property map is ordered by key, so the "appender." keys form one run starting at
    // lower_bound, and an appender's bare key sorts just before its sub-properties: "appender.A"
    // precedes "appender.A.fileName" and "appender.A.layout".
    for (auto i = _properties.lower_bound(prefix); i != _properties.end(); ++i) {
        const std::string& key = i->first;
        if (key.compare(0, prefix.size(), prefix) != 0) {
            break;
        }
        std::string rest = key.substr(prefix.size());
        std::string::size_type dot = rest.find('.');
        std::string name = rest.substr(0, dot);
        if (name.empty()) {
            throw ConfigureFailure("missing appender name");
        }
        if (name == current) {
            continue; // a property of the appender just made
        }
        // Reaching a sub-property whose bare appender key is absent, such as "appender.B.layout"
        // without "appender.B", is an error.
        if (dot != std::string::npos) {
            throw ConfigureFailure("partial appender definition : " + key);
        }
        current = name;
        // If a later appender throws, those already stored here stay in the map and are freed by
        // the destructor.
        _allAppenders[current] = instantiateAppender(current);
    }
}

Appender* PropertyConfiguratorImpl::instantiateAppender(const std::string& name)
{
    const std::string prefix = "appender." + name;
    auto key = _properties.find(prefix);
    if (key == _properties.end()) {
        throw ConfigureFailure("Appender '" + name + "' not defined");
    }
    std::string type = key->second;
    // Only the text after the last dot counts, so "a.b.FileAppender" selects FileAppender.
    std::string::size_type dot = type.find_last_of('.');
    if (dot != std::string::npos) {
        type = type.substr(dot + 1);
    }

    // Held in a unique_ptr so that a failure during layout or threshold setup frees the appender.
    std::unique_ptr<Appender> appender;
    if (type == "ConsoleAppender") {
        std::string target = _properties.getString(prefix + ".target", "stdout");
        // The target is lower-cased first, so "STDERR" selects standard error.
        std::transform(target.begin(), target.end(), target.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (target == "stdout") {
            appender.reset(new OstreamAppender(name, &std::cout));
        } else if (target == "stderr") {
            appender.reset(new OstreamAppender(name, &std::cerr));
        } else {
            throw ConfigureFailure(name + "' has invalid target '" + target + "'");
        }
    } else if (type == "FileAppender") {
        std::string fileName = _properties.getString(prefix + ".fileName", "foobar");
        bool append = _properties.getBool(prefix + ".append", true);
        appender.reset(new FileAppender(name, fileName, append));
    } else if (type == "RollingFileAppender") {
        std::string fileName = _properties.getString(prefix + ".fileName", "foobar");
        // Defaults to 10 MiB when the key is missing; otherwise the text is read by getInt's atoi
        // rules.
        size_t maxFileSize = static_cast<size_t>(_properties.getInt(prefix + ".maxFileSize", 10 * 1024 * 1024));
        int maxBackupIndex = _properties.getInt(prefix + ".maxBackupIndex", 1);
        if (maxBackupIndex < 0) {
            maxBackupIndex = 1; // refused: as an unsigned count it would be billions of renames per roll-over
        }
        bool append = _properties.getBool(prefix + ".append", true);
        appender.reset(
            new RollingFileAppender(name, fileName, maxFileSize, static_cast<unsigned int>(maxBackupIndex), append));
    } else {
        throw ConfigureFailure("Appender '" + name + "' has unknown type '" + type + "'");
    }

    if (appender->requiresLayout()) {
        setLayout(appender.get(), name);
    }
    // An empty or missing threshold leaves the appender's own setting, and an unknown name becomes
    // a ConfigureFailure.
    std::string threshold = _properties.getString(prefix + ".threshold", "");
    if (!threshold.empty()) {
        try {
            appender->setThreshold(Priority::getPriorityValue(threshold));
        } catch (std::invalid_argument& e) {
            throw ConfigureFailure(std::string(e.what()) + " for threshold of appender '" + name + "'");
        }
    }
    return appender.release();
}

void PropertyConfiguratorImpl::setLayout(Appender* appender, const std::string& name)
{
    const std::string prefix = "appender." + name + ".layout";
    auto key = _properties.find(prefix);
    if (key == _properties.end()) {
        throw ConfigureFailure("Missing layout property for appender '" + name + "'");
    }
    std::string type = key->second;
    std::string::size_type dot = type.find_last_of('.');
    if (dot != std::string::npos) {
        type = type.substr(dot + 1);
    }
    Layout* layout = nullptr;
    if (type == "BasicLayout") {
        layout = new BasicLayout();
    } else if (type == "SimpleLayout") {
        layout = new SimpleLayout();
    } else if (type == "PassThroughLayout") {
        layout = new PassThroughLayout();
    } else if (type == "PatternLayout") {
        // Without a ConversionPattern key the layout keeps its default "%m%n"; if the pattern is
        // malformed, the unique_ptr frees the layout as the ConfigureFailure propagates.
        std::unique_ptr<PatternLayout> pattern(new PatternLayout());
        auto conversion = _properties.find(prefix + ".ConversionPattern");
        if (conversion != _properties.end()) {
            pattern->setConversionPattern(conversion->second);
        }
        layout = pattern.release();
    } else {
        throw ConfigureFailure("Unknown layout type '" + type + "' for appender '" + name + "'");
    }
    appender->setLayout(layout);
}

void PropertyConfiguratorImpl::getCategories(std::list<std::string>& categories) const
{
    categories.clear();
    // The root comes first, followed by category names in key order with the "category." prefix
    // removed.
    categories.push_back("rootCategory");
    const std::string prefix = "category.";
    for (auto i = _properties.lower_bound(prefix); i != _properties.end(); ++i) {
        if (i->first.compare(0, prefix.size(), prefix) != 0) {
            break;
        }
        categories.push_back(i->first.substr(prefix.size()));
    }
}

void PropertyConfiguratorImpl::configureCategory(const std::string& categoryName)
{
    // The root is found under the plain key "rootCategory", every other category under
    // "category.<name>".
    const bool isRoot = categoryName == "rootCategory";
    const std::string key = isRoot ? categoryName : "category." + categoryName;
    auto value = _properties.find(key);
    if (value == _properties.end()) {
        throw ConfigureFailure("Unable to find category: " + key);
    }
    Category& category = isRoot ? Category::getRoot() : Category::getInstance(categoryName);

    std::vector<std::string> tokens;
    // The value is a comma list whose first item is the priority and whose remaining items are
    // appender names, e.g. "DEBUG, A, B"; an empty first item, as in ", A", keeps NOTSET.
    StringUtil::split(tokens, value->second, ',');
    auto token = tokens.begin();
    Priority::Value priority = Priority::NOTSET;
    if (token != tokens.end()) {
        std::string priorityName = StringUtil::trim(*token++);
        try {
            if (!priorityName.empty()) {
                priority = Priority::getPriorityValue(priorityName);
            }
        } catch (std::invalid_argument& e) {
            throw ConfigureFailure(std::string(e.what()) + " for category '" + categoryName + "'");
        }
    }
    try {
        category.setPriority(priority);
    } catch (std::invalid_argument& e) {
        throw ConfigureFailure(std::string(e.what()) + " for category '" + categoryName + "'");
    }
    // Additivity comes from "additivity.<name>", defaults to true, and is true only for the exact
    // text "true".
    category.setAdditivity(_properties.getBool("additivity." + categoryName, true));
    // Existing appenders are removed first, so reconfiguring replaces the list instead of adding
    // to it. If an appender name below is unknown, the throw comes after priority and additivity
    // have changed and after these removals.
    category.removeAllAppenders();
    for (; token != tokens.end(); ++token) {
        std::string appenderName = StringUtil::trim(*token);
        auto appender = _allAppenders.find(appenderName);
        if (appender == _allAppenders.end()) {
            throw ConfigureFailure("Appender '" + appenderName + "' not found for category '" + categoryName + "'");
        }
        category.addAppender(appender->second);
    }
}

} // namespace log4cpp
