/*
 * Checks that actionFromName maps each known action name to its Action whatever the letter case,
 * and that names with a blank before or after, a missing last letter, an unlisted word or no
 * characters at all give Action::Unknown.
 */
#include "action.h"

#include <gtest/gtest.h>

TEST(Action, MatchesWithoutRegardToLetterCaseInTheFixedOrder)
{
    struct Case {
        const char* name;
        Action expected;
    } cases[] = {
        {"setlocalclipboard", Action::SetLocalClipboard},
        {"screenshot", Action::ScreenShot},
        {"ScreenShot", Action::ScreenShot},
        {"SCREENSHOT", Action::ScreenShot},
        {"heatrate", Action::Heatrate},
        {"openclipboardmonitor", Action::OpenClipboardMonitor},
        {"OpenClipboardMonitor", Action::OpenClipboardMonitor},
        {"closeclipboardmonitor", Action::CloseClipboardMonitor},
        {"getPluginHostVersion", Action::GetPluginHostVersion},
        {"getpluginhostversion", Action::GetPluginHostVersion},
        {"screenshot ", Action::Unknown},
        {" screenshot", Action::Unknown},
        {"screensho", Action::Unknown},
        {"heartbeat", Action::Unknown},
        {"", Action::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actionFromName(c.name), c.expected) << '"' << c.name << '"';
    // This name is 12 bytes: "screenshot", a zero byte and "x". The test passes only if the whole
    // string is compared, not just the part before the embedded zero.
    EXPECT_EQ(actionFromName(std::string("screenshot\0x", 12)), Action::Unknown);
}
