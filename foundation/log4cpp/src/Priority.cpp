/*
 * Maps numeric priorities to names and back through one static name table, whose slot i stands for
 * the value i*100.
 */
#include <log4cpp/Priority.hh>

#include <cstdlib>

namespace log4cpp
{

const int Priority::MESSAGE_SIZE = 8;

namespace
{

const std::string* priorityNames()
{
    static const std::string names[11] = {"FATAL", "ALERT", "CRIT",  "ERROR",  "WARN",   "NOTICE",
                                          "INFO",  "DEBUG", "TRACE", "NOTSET", "UNKNOWN"};
    return names;
}

} // namespace

const std::string& Priority::getPriorityName(int priority) throw()
{
    // (priority + 1) / 100 picks the slot: 400 gives 4, WARN, and 299 gives 3, ERROR. A slot
    // outside 0..9, as from 999 or -101, becomes 9, NOTSET, so UNKNOWN is never returned here.
    int index = (priority + 1) / 100;
    if (index < 0 || index > 9) {
        index = 9;
    }
    return priorityNames()[index];
}

Priority::Value Priority::getPriorityValue(const std::string& priorityName)
{
    const std::string* names = priorityNames();
    for (int i = 0; i < 11; ++i) {
        if (priorityName == names[i]) {
            // A table name gives its slot times 100, e.g. DEBUG gives 700 and UNKNOWN, in slot 10,
            // gives 1000.
            return i * 100;
        }
    }
    if (priorityName == "EMERG") {
        return EMERG;
    }
    char* end = nullptr;
    unsigned long value = std::strtoul(priorityName.c_str(), &end, 10);
    // The whole text must parse as a number: "750" gives 750, "7x" throws, and an empty name
    // parses as 0.
    if (end != nullptr && *end == '\0') {
        return static_cast<Value>(value);
    }
    throw std::invalid_argument("unknown priority name: '" + priorityName + "'");
}

} // namespace log4cpp
