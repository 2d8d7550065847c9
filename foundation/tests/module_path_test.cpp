/*
 * Tests the process-wide module path cache, the path splitting functions, the millisecond time
 * conversions and the image path lookup by process id. The cache test must stay a single test in a
 * fixed order, because a fill happens once per process and later fills change nothing. The path
 * functions return the length of what they wrote, and the tests compare that length with wcslen or
 * fixed counts.
 */
#include "foundation/module_path.h"
#include "foundation/process_path.h"
#include "foundation/time_ms.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace
{

// One test, in order: the cache is process-wide and can be filled only once.
TEST(ModulePathCache, EmptyUntilFilledThenKeepsTheFirstModule)
{
    // Before InitGlobalCommon fills the cache, GetAppDirW returns 0 and empties the buffer that
    // was filled in advance.
    wchar_t dirW[MAX_PATH] = L"untouched";
    EXPECT_EQ(GetAppDirW(dirW), 0);
    EXPECT_STREQ(dirW, L"");

    ASSERT_TRUE(InitGlobalCommon());

    wchar_t expected[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, expected, MAX_PATH), 0u);
    wchar_t pathW[MAX_PATH], nameW[MAX_PATH];
    // The return value is the path length in characters, which must match what GetModuleFileNameW
    // reports for the executable.
    EXPECT_EQ(GetAppPathW(pathW), static_cast<int>(std::wcslen(expected)));
    EXPECT_STREQ(pathW, expected);
    GetAppFileNameW(nameW);
    GetAppDirW(dirW);
    EXPECT_STREQ(nameW, L"foundation_module_path_test.exe");
    EXPECT_EQ(std::wstring(dirW) + nameW, pathW);
    // The directory keeps its trailing backslash, which is why directory plus name equals the full
    // path.
    EXPECT_EQ(dirW[std::wcslen(dirW) - 1], L'\\');

    char pathA[MAX_PATH], nameA[MAX_PATH], dirA[MAX_PATH];
    EXPECT_GT(GetAppPathA(pathA), 0);
    GetAppFileNameA(nameA);
    GetAppDirA(dirA);
    EXPECT_STREQ(nameA, "foundation_module_path_test.exe");
    EXPECT_EQ(std::string(dirA) + nameA, pathA);

    // A later fill, even for another module, answers the first result and keeps the cache.
    EXPECT_TRUE(InitGlobalCommonForModule(GetModuleHandleW(L"kernel32")));
    GetAppFileNameW(nameW);
    EXPECT_STREQ(nameW, L"foundation_module_path_test.exe");

    wchar_t moduleDir[MAX_PATH], moduleName[MAX_PATH];
    // A null module handle gives the executable's directory, the same one the cache holds.
    EXPECT_GT(GetModuleDirW(nullptr, moduleDir), 0);
    EXPECT_STREQ(moduleDir, dirW);
    EXPECT_GT(GetModuleNameW(GetModuleHandleW(L"kernel32"), moduleName), 0);
    // Module names are compared without regard to case.
    EXPECT_EQ(_wcsicmp(moduleName, L"kernel32.dll"), 0);
}

TEST(PathSplitters, Table)
{
    // Each case checks both splitters. The name is everything after the last backslash, the
    // directory is everything up to and including it, and each call returns its own length:
    // "C:\\Apps\\Host\\host.exe" gives 8 and 13. A path without a backslash has an empty
    // directory, and a path ending in one has an empty name.
    struct Case {
        const wchar_t* path;
        const wchar_t* fileName;
        const wchar_t* dir;
    } cases[] = {
        {L"C:\\Apps\\Host\\host.exe", L"host.exe", L"C:\\Apps\\Host\\"},
        {L"host.exe", L"host.exe", L""},
        {L"C:\\Apps\\Host\\", L"", L"C:\\Apps\\Host\\"},
        {L"C:\\中文\\文件.txt", L"文件.txt", L"C:\\中文\\"},
        {L"\\\\server\\share\\a.b.c", L"a.b.c", L"\\\\server\\share\\"},
    };
    for (const Case& c : cases) {
        wchar_t out[MAX_PATH];
        EXPECT_EQ(SplitFileNameW(c.path, out), static_cast<int>(std::wcslen(c.fileName)));
        EXPECT_STREQ(out, c.fileName);
        EXPECT_EQ(SplitDirW(c.path, out), static_cast<int>(std::wcslen(c.dir)));
        EXPECT_STREQ(out, c.dir);
    }

    char outA[MAX_PATH];
    EXPECT_EQ(SplitFileNameA("C:\\Apps\\Host\\host.exe", outA), 8);
    EXPECT_STREQ(outA, "host.exe");
    EXPECT_EQ(SplitDirA("C:\\Apps\\Host\\host.exe", outA), 13);
    EXPECT_STREQ(outA, "C:\\Apps\\Host\\");
}

TEST(PathSplitters, NullAndEmptyPaths)
{
    wchar_t out[MAX_PATH] = L"keep";
    // A null path returns 0 from both splitters and leaves the buffer unchanged.
    EXPECT_EQ(SplitFileNameW(nullptr, out), 0);
    EXPECT_STREQ(out, L"keep");
    EXPECT_EQ(SplitDirW(nullptr, out), 0);
    EXPECT_STREQ(out, L"keep");
    EXPECT_EQ(GetPathDirW(L"", out), 0);
    EXPECT_STREQ(out, L"keep"); // GetPathDir leaves the buffer alone
    EXPECT_EQ(SplitDirW(L"", out), 0);
    EXPECT_STREQ(out, L""); // SplitDir empties it

    char outA[MAX_PATH] = "keep";
    EXPECT_EQ(GetPathDirA(nullptr, outA), 0);
    EXPECT_EQ(GetPathDirA("", outA), 0);
    EXPECT_STREQ(outA, "keep");
    EXPECT_EQ(GetPathDirA("D:\\x\\y.z", outA), 5);
    EXPECT_STREQ(outA, "D:\\x\\");
}

TEST(TimeMs, EpochAndRoundTrip)
{
    SYSTEMTIME t = {};
    // Time zero must map to 1970-01-01 00:00:00.000, and that time must map back to 0.
    ASSERT_TRUE(MsToSystemTime(0, &t));
    EXPECT_EQ(t.wYear, 1970);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wDay, 1);
    // The sum is zero only when all four fields are zero.
    EXPECT_EQ(t.wHour + t.wMinute + t.wSecond + t.wMilliseconds, 0);
    EXPECT_EQ(SystemTimeToMs(t), 0);

    const int64_t ms = 1781234567891LL; // 2026-06-12 03:22:47.891
    ASSERT_TRUE(MsToSystemTime(ms, &t));
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMilliseconds, 891);
    EXPECT_EQ(SystemTimeToMs(t), ms);

    SYSTEMTIME invalid = {};
    invalid.wMonth = 13;
    invalid.wDay = 1;
    invalid.wYear = 2000;
    // An out-of-range month does not fail; the test pins the exact value returned for it.
    EXPECT_EQ(SystemTimeToMs(invalid), -11644473600000LL);

    int64_t now = GetLocalTimeMs();
    EXPECT_GT(now, 1767225600000LL); // after 2026-01-01
}

TEST(ProcessPath, OwnProcessAndMissingProcess)
{
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    // The image path of the test's own process must equal its module path, ignoring case. An id
    // that the test expects no process to have gives an empty path.
    EXPECT_EQ(_wcsicmp(GetProcessImagePath(GetCurrentProcessId()).c_str(), own), 0);
    EXPECT_TRUE(GetProcessImagePath(0xFFFFFFF0u).empty());
}

} // namespace
