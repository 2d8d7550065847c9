/*
 * Maps an action name to its Action by walking a fixed table and comparing ASCII letters without
 * regard to case. The first entry whose whole name matches wins, and no match gives Unknown.
 */
#include "action.h"

namespace {

struct ActionName {
    const char* name;
    Action action;
};

const ActionName kActions[] = {
    {"setlocalclipboard", Action::SetLocalClipboard},
    {"screenshot", Action::ScreenShot},
    {"heatrate", Action::Heatrate},
    {"openclipboardmonitor", Action::OpenClipboardMonitor},
    {"closeclipboardmonitor", Action::CloseClipboardMonitor},
    {"getPluginHostVersion", Action::GetPluginHostVersion},
};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(const std::string& text, const char* name)
{
    size_t i = 0;
    for (; i < text.size() && name[i]; ++i) {
        if (lowerAscii(text[i]) != lowerAscii(name[i]))
            return false;
    }
    // Equal only when both strings ended together: "screenshot " stops with i = 10 of 11
    // characters and fails.
    return i == text.size() && name[i] == 0;
}

}  // namespace

Action actionFromName(const std::string& actionType)
{
    for (const ActionName& entry : kActions) {
        if (equalsIgnoringCase(actionType, entry.name))
            return entry.action;
    }
    return Action::Unknown;
}
