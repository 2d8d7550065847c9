// libFuzzer over the compatible core's text parsers, without touching files:
// the properties loader with variable replacement, conversion patterns and
// priority names take any text without crashing, hanging or leaking.
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/Properties.hh>
#include <log4cpp/PropertyConfiguratorImpl.hh>

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);

    log4cpp::Properties properties;
    std::istringstream in(text);
    properties.load(in);

    std::string replaced = text;
    log4cpp::ReplaceAllOccurrences(replaced, text.substr(0, size % 7), "{appdir}");
    log4cpp::ReplaceAllOccurrences(replaced, "{appdir}", "C:\\x\\{appdir}");

    log4cpp::PatternLayout layout;
    try {
        layout.setConversionPattern(text);
    } catch (const log4cpp::ConfigureFailure&) {
    }
    log4cpp::LoggingEvent event("a.b.c", text, "ndc", log4cpp::Priority::INFO);
    layout.format(event);

    try {
        log4cpp::Priority::getPriorityName(log4cpp::Priority::getPriorityValue(text));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
