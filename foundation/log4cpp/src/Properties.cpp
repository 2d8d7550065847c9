/*
 * Loads key=value configuration text into this property map, expanding ${name} references while
 * reading, and answers typed lookups that fall back to defaults. Keys lose a leading "log4j." or
 * "log4cpp." prefix, so both spellings reach the same entries.
 */
#include <log4cpp/Properties.hh>
#include <log4cpp/StringUtil.hh>

#include <cstdlib>
#include <istream>
#include <ostream>

namespace log4cpp
{

Properties::Properties() {}
Properties::~Properties() {}

void Properties::load(std::istream& in)
{
    clear();
    std::string line;
    while (std::getline(in, line)) {
        // Everything from the first '#' onward is dropped, even inside a value, and a line left
        // without '=' is skipped.
        std::string::size_type hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string name = StringUtil::trim(line.substr(0, equals));
        std::string value = StringUtil::trim(line.substr(equals + 1));
        // Substitution runs line by line, so a ${key} reference can reach only properties read on
        // earlier lines, under their stored, prefix-stripped names.
        _substituteVariables(value);
        std::string::size_type dot = name.find('.');
        std::string prefix = name.substr(0, dot);
        if (prefix == "log4j" || prefix == "log4cpp") {
            // "log4cpp.rootCategory" becomes "rootCategory", and a bare "log4cpp" key becomes the
            // empty name.
            name = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        }
        insert(value_type(name, value));
    }
}

void Properties::save(std::ostream& out)
{
    for (const_iterator i = begin(); i != end(); ++i) {
        out << i->first << "=" << i->second << std::endl;
    }
}

int Properties::getInt(const std::string& property, int defaultValue)
{
    const_iterator key = find(property);
    // atoi gives 0 for text that does not start with a number.
    return key == end() ? defaultValue : std::atoi(key->second.c_str());
}

bool Properties::getBool(const std::string& property, bool defaultValue)
{
    const_iterator key = find(property);
    // Only the exact text "true" counts as true; "TRUE" and "1" read as false.
    return key == end() ? defaultValue : key->second == "true";
}

std::string Properties::getString(const std::string& property, const char* defaultValue)
{
    const_iterator key = find(property);
    // defaultValue must not be null, since a std::string is built from it.
    return key == end() ? std::string(defaultValue) : key->second;
}

void Properties::_substituteVariables(std::string& value)
{
    std::string result;
    std::string::size_type left = 0;
    for (;;) {
        std::string::size_type open = value.find("${", left);
        if (open == std::string::npos) {
            result += value.substr(left);
            break;
        }
        std::string::size_type close = value.find('}', open + 2);
        if (close == std::string::npos) {
            // An unclosed "${" and everything after it are kept as written.
            result += value.substr(left);
            break;
        }
        result += value.substr(left, open - left);
        const std::string key = value.substr(open + 2, close - (open + 2));
        // The environment is checked first, then earlier properties; a name found in neither
        // expands to nothing, so "a${X}b" becomes "ab".
        const char* env = std::getenv(key.c_str());
        if (env != nullptr) {
            result += env;
        } else {
            const_iterator it = find(key);
            if (it != end()) {
                result += it->second;
            }
        }
        left = close + 1;
    }
    value = result;
}

} // namespace log4cpp
