/*
 * Tests the log file functions through their public calls: opening a log in a directory, printing
 * narrow and wide lines, closing, and reading the file back. Each test gets its own temporary
 * directory from the fixture, and TearDown closes the log before deleting it. Every test that
 * reads a file calls CloseLogFile first, so all lines are on disk. Lines are checked against
 * kPrefix, and its capture group is compared with the message. The tests also cover what happens
 * with no open file: debugger output, the caller's last error, wide paths, long lines and many
 * threads.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "debug_capture.h"
#include "foundation/log_file.h"

namespace fs = std::filesystem;

namespace
{

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class LogFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the static counter keep directories apart, both between test
        // processes and between tests in one process.
        dir_ = fs::temp_directory_path() /
               ("tavplain-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter_++));
        // Clears anything left by an earlier run that got the same process id and counter.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The trailing backslash is needed because the directory and the file name are simply
        // joined; the AnEmptyDirectoryKeepsThePreviousOne test expects the path to equal dirText_
        // + "second.log".
        dirText_ = dir_.u8string() + "\\";
    }
    void TearDown() override
    {
        // Closes the log even when an ASSERT ended the test early, so no open handle stays in the
        // directory; the error_code keeps a failed removal from throwing.
        CloseLogFile();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // The file's lines with "\r\n" ends (text mode).
    std::vector<std::string> lines(const std::string& name)
    {
        std::string text = readAll(dir_ / fs::u8path(name));
        std::vector<std::string> out;
        size_t start = 0;
        // A final "\r\n" gives no empty last entry: "a\r\nb\r\n" gives {"a", "b"}, while "a\r\nb"
        // also gives {"a", "b"} through the npos branch.
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) {
                out.push_back(text.substr(start));
                break;
            }
            out.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }
    fs::path dir_;
    std::string dirText_;
    static int counter_;
};
int LogFile::counter_ = 0;

// Matches "[date time millis] [pid tid] message": each id is digits or blanks, at least five wide,
// and group 1 is the message.
const std::regex
    kPrefix("\\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{3}\\] \\[[0-9 ]{5,} [0-9 ]{5,}\\] (.*)");

TEST_F(LogFile, LinesCarryTimeAndIdsAndEndOnce)
{
    ASSERT_EQ(0, OpenLogFile(dirText_, "plain.log"));
    // Four calls must give exactly four lines: a message with its own "\n" gets no second line
    // end, an empty message still gets a line, and the wide text arrives as UTF-8.
    LogPrint("without line feed %d", 1);
    LogPrint("with line feed %d\n", 2);
    LogPrint("");
    LogPrintW(L"wide %s %d", L"\u4E2D\u6587", 3);
    CloseLogFile();
    auto l = lines("plain.log");
    ASSERT_EQ(4u, l.size());
    const char* messages[] = {"without line feed 1", "with line feed 2", "", "wide \xE4\xB8\xAD\xE6\x96\x87 3"};
    for (size_t i = 0; i < 4; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l[i], m, kPrefix)) << l[i];
        EXPECT_EQ(messages[i], m[1].str());
    }
    char ids[64];
    // Formats the ids the way the prefix pads them, left-justified to five, and checks for them on
    // the first line.
    std::snprintf(ids, sizeof ids, "[%-5d %-5d] ", static_cast<int>(GetCurrentProcessId()),
                  static_cast<int>(GetCurrentThreadId()));
    EXPECT_NE(std::string::npos, l[0].find(ids));
}

TEST_F(LogFile, AnEmptyNameOpensNothing)
{
    EXPECT_EQ(-1, OpenLogFile(dirText_, ""));
    EXPECT_EQ(-1, OpenLogFileW(L"", L""));
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(LogFile, AFileThatCannotBeOpenedIsReported)
{
    DebugCapture capture;
    // The directory "missing\\" was never created, so the open fails and reports its failure to
    // the debugger output.
    EXPECT_EQ(-1, OpenLogFile(dirText_ + "missing\\", "x.log"));
    auto texts = capture.all();
    EXPECT_NE(std::wstring::npos, texts.find(L"open log file failed: ")) << texts;
}

TEST_F(LogFile, WhileClosedLinesGoToTheDebugger)
{
    // With no log open, each print goes to the debugger as its bare message, with no prefix, one
    // text per call.
    DebugCapture capture;
    LogPrint("closed %d", 7);
    LogPrintW(L"closed %s", L"wide");
    auto texts = capture.texts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(L"closed 7", texts[0]);
    EXPECT_EQ(L"closed wide", texts[1]);
}

TEST_F(LogFile, TheCallersLastErrorSurvives)
{
    ASSERT_EQ(0, OpenLogFile(dirText_, "err.log"));
    // The test needs a nonzero last error first; a lookup of a path expected not to exist sets
    // one.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"Z:\\surely\\not\\there"));
    DWORD error = GetLastError();
    EXPECT_NE(0u, error);
    LogPrint("after a failure %d", 1);
    // Both print forms must leave GetLastError as it was, both with the file open and after it is
    // closed.
    EXPECT_EQ(error, GetLastError());
    LogPrintW(L"after a failure %d", 2);
    EXPECT_EQ(error, GetLastError());
    CloseLogFile();
    SetLastError(1234);
    LogPrint("closed");
    EXPECT_EQ(1234u, GetLastError());
}

TEST_F(LogFile, WideNamesOutsideTheAnsiCodePage)
{
    fs::create_directories(dir_ / L"\u65E5\u5FD7");
    // The directory and the name use characters outside the ANSI code page, so only the wide open
    // can reach them; GetLogFilePath is expected to report the name as UTF-8.
    ASSERT_EQ(0, OpenLogFileW((dir_ / L"\u65E5\u5FD7").wstring() + L"\\", L"\u0436.log"));
    LogPrint("hello");
    CloseLogFile();
    EXPECT_TRUE(fs::exists(dir_ / L"\u65E5\u5FD7" / L"\u0436.log"));
    EXPECT_NE(std::string::npos, GetLogFilePath().find("\xD0\xB6.log"));
}

TEST_F(LogFile, AnEmptyDirectoryKeepsThePreviousOne)
{
    ASSERT_EQ(0, OpenLogFile(dirText_, "first.log"));
    // An empty directory reuses the one from the previous open, and the second open replaces the
    // first file.
    ASSERT_EQ(0, OpenLogFile("", "second.log"));
    LogPrint("second");
    CloseLogFile();
    EXPECT_EQ(dirText_ + "second.log", GetLogFilePath());
    EXPECT_EQ(1u, lines("second.log").size());
}

TEST_F(LogFile, LongLinesAreWrittenWhole)
{
    ASSERT_EQ(0, OpenLogFile(dirText_, "long.log"));
    // 10000 characters is far beyond the 4095-character cut that FormatCString applies, yet each
    // line must come out whole.
    LogPrint("%s", std::string(10000, 'L').c_str());
    LogPrintW(L"%s", std::wstring(10000, L'W').c_str());
    CloseLogFile();
    auto l = lines("long.log");
    ASSERT_EQ(2u, l.size());
    EXPECT_NE(std::string::npos, l[0].find(std::string(10000, 'L')));
    EXPECT_NE(std::string::npos, l[1].find(std::string(10000, 'W')));
}

TEST_F(LogFile, ThreadsNeverMixTheirLines)
{
    ASSERT_EQ(0, OpenLogFile(dirText_, "threads.log"));
    std::vector<std::thread> threads;
    // 8 threads times 500 lines makes 4000. Each thread pads its line with its own letter, so a
    // line mixed from two threads fails the check in the loop below.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                LogPrint("T%d %04d %s", t, i, std::string(50, 'a' + t).c_str());
        });
    }
    for (auto& t : threads)
        t.join();
    CloseLogFile();
    auto l = lines("threads.log");
    ASSERT_EQ(4000u, l.size());
    std::regex shape("T([0-7]) [0-9]{4} ([a-h]{50})");
    for (const std::string& line : l) {
        std::smatch prefix, body;
        ASSERT_TRUE(std::regex_match(line, prefix, kPrefix)) << line;
        std::string message = prefix[1].str();
        ASSERT_TRUE(std::regex_match(message, body, shape)) << line;
        EXPECT_EQ(std::string(50, static_cast<char>('a' + std::stoi(body[1]))), body[2].str());
    }
}

} // namespace
