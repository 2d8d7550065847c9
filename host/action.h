#pragma once

#include <string>

// The request actions the host answers, in the order they are matched.
enum class Action {
    SetLocalClipboard,
    ScreenShot,
    Heatrate,
    OpenClipboardMonitor,
    CloseClipboardMonitor,
    GetPluginHostVersion,
    Unknown,
};

// Matches an "actionType" without regard to ASCII letter case; anything else,
// a trailing blank included, is Unknown.
Action actionFromName(const std::string& actionType);
