/*
 * Checks that a 64-bit process sees IsSystem64Bit return 1, that repeated calls agree, and that
 * HasSkinFolder(nullptr) follows a "skin" folder beside the running module.
 */
#include "capture/system_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(SystemUtils, A64BitProcessRunsOnA64BitSystem)
{
    if (sizeof(void*) == 8) {
        EXPECT_EQ(IsSystem64Bit(), 1);
    }
    EXPECT_EQ(IsSystem64Bit(), IsSystem64Bit()); // cached
}

TEST(SystemUtils, TheSkinFolderIsLookedForBesideTheModule)
{
    wchar_t exe[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    std::wstring skin(exe);
    // Keeps the path up to its last backslash, so C:\app\t.exe gives C:\app\skin.
    skin = skin.substr(0, skin.rfind(L'\\') + 1) + L"skin";
    RemoveDirectoryW(skin.c_str());
    EXPECT_FALSE(HasSkinFolder(nullptr));
    ASSERT_TRUE(CreateDirectoryW(skin.c_str(), nullptr));
    EXPECT_TRUE(HasSkinFolder(nullptr));
    RemoveDirectoryW(skin.c_str());
}

} // namespace
