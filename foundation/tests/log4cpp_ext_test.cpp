// The system's extensions of log4cpp, which only the
// compatible core has: TRACE 800 and NOTSET 900, wide-character calls,
// configuration variables such as "{appdir}", wide configuration paths and
// file appenders that open, roll and remove files by UTF-16 name.
#include <gtest/gtest.h>

#include <log4cpp/Category.hh>
#include <log4cpp/FileAppender.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/PropertyConfigurator.hh>
#include <log4cpp/PropertyConfiguratorImpl.hh>
#include <log4cpp/RollingFileAppender.hh>
#include <log4cpp/StringUtil.hh>

#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "log_test_util.h"

#ifdef _WIN32
#include <windows.h>

#include "debug_capture.h"
#endif

#ifndef LOG4CPP_TAV_COMPAT
#error "these tests need the compatible core"
#endif

using log4cpp::Category;
using log4cpp::Priority;
using log4cpp::StringUtil;
using namespace logtest;

// A wide string argument: %s under the Windows printf rules, %ls elsewhere.
#ifdef _WIN32
#define WS L"%s"
#else
// The macro is spliced into wide literals, e.g. L"not " WS becomes one literal, so every
// wide-string argument is written the same way on both platforms.
#define WS L"%ls"
#endif

namespace
{

// The same two characters as kChineseWide, in UTF-8; wide text logged through a category is
// expected to reach appenders as these bytes.
const std::string kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87"; // 中文
const std::wstring kChineseWide = L"\u4E2D\u6587";

using ExtLogging = logtest::LoggingTest;

// Counts formatting passes of both the narrow and the wide calls.
class CountingBoth : public Category
{
public:
    // Its parent is the root, so levels are inherited from there when the category's own level
    // does not decide.
    CountingBoth(const std::string& name, Priority::Value priority) : Category(name, &Category::getRoot(), priority) {}
    int formatted = 0;

protected:
    using Category::_logUnconditionally;
    void _logUnconditionally(Priority::Value p, const char* f, va_list a) throw() override
    {
        // Counted before the base call does the formatting, so a zero count after disabled calls
        // shows they never reached formatting.
        ++formatted;
        Category::_logUnconditionally(p, f, a);
    }
    void _logUnconditionally(Priority::Value p, const wchar_t* f, va_list a) throw() override
    {
        ++formatted;
        Category::_logUnconditionally(p, f, a);
    }
};

// ---------------------------------------------------------------- priorities

TEST(ExtPriority, TraceAndNotsetValues)
{
    // Smaller values are more severe, so a category at DEBUG 700 drops TRACE 800, and TRACE is the
    // least severe real level.
    EXPECT_EQ(800, Priority::TRACE);
    EXPECT_EQ(900, Priority::NOTSET);
    EXPECT_EQ(700, Priority::DEBUG);
}

TEST(ExtPriority, Names)
{
    const struct {
        int value;
        const char* name;
    } cases[] = {{-1, "FATAL"},   {-101, "NOTSET"}, {99, "ALERT"},   {100, "ALERT"},
                 {699, "DEBUG"},  {799, "TRACE"},   {800, "TRACE"},  {899, "NOTSET"},
                 {900, "NOTSET"}, {1000, "NOTSET"}, {-100, "FATAL"}, {-200, "NOTSET"}};
    // Names come from value bands that round up to the next level: 99 and 100 give ALERT, 699
    // gives DEBUG, 799 and 800 give TRACE. 899, 900 and 1000 give NOTSET, -1 to -100 give FATAL,
    // and -101 and -200 give NOTSET.
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, Priority::getPriorityName(c.value)) << c.value;
    }
}

TEST(ExtPriority, Values)
{
    const struct {
        const char* name;
        int value;
    } cases[] = {{"TRACE", 800}, {"NOTSET", 900}, {"UNKNOWN", 1000}, {"EMERG", 0},
                 {"FATAL", 0},   {"750", 750},    {"", 0},           {"DEBUG", 700}};
    // Level names map exactly, a string of digits parses as its number (for example "750"), and
    // UNKNOWN maps to 1000.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, Priority::getPriorityValue(c.name)) << c.name;
    }
    // Lower or mixed case and trailing non-digits are rejected with invalid_argument, and the
    // message quotes the input.
    for (const char* bad : {"trace", "700x", "Trace"}) {
        try {
            Priority::getPriorityValue(bad);
            // Reached only when no exception was thrown.
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string("unknown priority name: '") + bad + "'", e.what());
        }
    }
}

TEST_F(ExtLogging, TraceIsALevelBetweenDebugAndNotset)
{
    // DEBUG is below TRACE's threshold, so every trace form in the first half must be filtered
    // out.
    CountingBoth c("ext.trace", Priority::DEBUG);
    // Without additivity nothing goes on to the root's appenders, so the capture appender sees
    // only this category's records.
    c.setAdditivity(false);
    // An appender added by pointer is owned by the category, as the removal test below shows by
    // deleting one.
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    // The format, wide, string and explicit log(TRACE) forms are all filtered before any
    // formatting pass, which keeps the counter at zero.
    c.trace("not %s", "formatted");
    c.trace(L"not " WS, L"formatted");
    c.trace(std::string("dropped"));
    c.log(Priority::TRACE, "dropped %d", 1);
    EXPECT_EQ(0, c.formatted);
    EXPECT_EQ(0u, a->count());
    EXPECT_FALSE(c.isTraceEnabled());

    c.setPriority(Priority::TRACE);
    EXPECT_TRUE(c.isTraceEnabled());
    c.trace("t %d", 1);
    c.trace(L"t %d", 2);
    c.trace(std::string("t 3"));
    c.trace(std::wstring(L"t 4"));
    c.traceStream() << "t " << 5;
    // Wide calls and wide text reach the appender as narrow text, and the stream form yields "t 5"
    // like the others.
    EXPECT_EQ((std::vector<std::string>{"t 1", "t 2", "t 3", "t 4", "t 5"}), a->messages());
    for (const auto& r : a->records())
        EXPECT_EQ(800, r.priority);
}

// A category of its own, to reach the owner lookup that hands back the record.
class RecordCategory : public Category
{
public:
    // With a null parent the category stands outside the hierarchy.
    RecordCategory() : Category("ext.record", nullptr) {}
    using Category::ownsAppender;
    using Category::OwnsAppenderMap;
};

TEST_F(ExtLogging, TheOwnerLookupHandsBackTheAppendersRecord)
{
    RecordCategory c;
    CaptureAppender* owned = new CaptureAppender("record-owned");
    // An appender added by reference lives on the stack, so the category must not delete it; it is
    // removed before it goes out of scope.
    CaptureAppender notOwned("record-not-owned");
    c.addAppender(owned);
    c.addAppender(notOwned);
    RecordCategory::OwnsAppenderMap::iterator entry;
    // ownsAppender fills entry whether or not it owns the appender, so entry->first is the
    // appender looked up in both cases.
    EXPECT_TRUE(c.ownsAppender(owned, entry));
    EXPECT_EQ(owned, entry->first);
    EXPECT_FALSE(c.ownsAppender(&notOwned, entry));
    EXPECT_EQ(&notOwned, entry->first);
    c.removeAppender(&notOwned);
    c.removeAppender(owned); // deletes it
    // Once removed, the owned appender can no longer be found by name, showing that removal
    // deletes and unregisters it.
    EXPECT_EQ(nullptr, log4cpp::Appender::getAppender("record-owned"));
}

TEST_F(ExtLogging, NotsetCategoriesInheritFromTheRoot)
{
    Category& c = fresh("ext.notset");
    // fresh returns a category at NOTSET 900, so the root's INFO decides and only info and error
    // pass.
    EXPECT_EQ(900, c.getPriority());
    CaptureAppender* a = new CaptureAppender("cap");
    c.setAdditivity(false);
    c.addAppender(a);
    c.trace("t");
    c.debug("d");
    c.info("i");
    c.error("e");
    EXPECT_EQ((std::vector<std::string>{"i", "e"}), a->messages());
}

TEST_F(ExtLogging, TheRootTakesTraceButNotNotsetOrMore)
{
    Category& root = Category::getRoot();
    // The root must keep a real level: 900 and above throw, and its INFO is left unchanged.
    EXPECT_THROW(root.setPriority(900), std::invalid_argument);
    EXPECT_THROW(root.setPriority(1000), std::invalid_argument);
    EXPECT_EQ(Priority::INFO, root.getPriority());
    root.setPriority(Priority::TRACE);
    EXPECT_EQ(800, root.getPriority());
    // A child with no level of its own inherits TRACE from the root.
    EXPECT_TRUE(Category::getInstance("ext.rootchild").isTraceEnabled());
}

TEST_F(ExtLogging, AppenderThresholdNotsetPassesTrace)
{
    CountingBoth c("ext.threshold", Priority::TRACE);
    c.setAdditivity(false);
    CaptureAppender* all = new CaptureAppender("all");
    CaptureAppender* debug = new CaptureAppender("debug");
    // all keeps its default threshold, which passes TRACE, while debug's DEBUG threshold drops the
    // trace line.
    debug->setThreshold(Priority::DEBUG);
    c.addAppender(all);
    c.addAppender(debug);
    c.trace("t");
    c.debug("d");
    EXPECT_EQ((std::vector<std::string>{"t", "d"}), all->messages());
    EXPECT_EQ((std::vector<std::string>{"d"}), debug->messages());
}

// ---------------------------------------------------------------- wide calls

TEST_F(ExtLogging, EveryLevelHasWideCalls)
{
    Category& c = fresh("ext.wide");
    c.setPriority(Priority::TRACE);
    c.setAdditivity(false);
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    // &Category::trace names an overload set, and each field's pointer type picks the wide-format
    // or wide-text overload out of it.
    typedef void (Category::*WideFormat)(const wchar_t*, ...) throw();
    typedef void (Category::*WideText)(const std::wstring&) throw();
    const struct {
        WideFormat format;
        WideText text;
        int priority;
    } levels[] = {
        {&Category::trace, &Category::trace, 800}, {&Category::debug, &Category::debug, 700},
        {&Category::info, &Category::info, 600},   {&Category::notice, &Category::notice, 500},
        {&Category::warn, &Category::warn, 400},   {&Category::error, &Category::error, 300},
        {&Category::crit, &Category::crit, 200},   {&Category::alert, &Category::alert, 100},
        {&Category::emerg, &Category::emerg, 0},   {&Category::fatal, &Category::fatal, 0},
    };
    for (const auto& level : levels) {
        (c.*level.format)(L"[" WS L" %d]", kChineseWide.c_str(), level.priority);
        (c.*level.text)(kChineseWide);
    }
    c.log(Priority::INFO, L"log " WS, L"x");
    c.log(Priority::INFO, std::wstring(L"log w"));
    auto records = a->records();
    // 10 levels times 2 calls, plus the 2 log calls, gives 22 records.
    ASSERT_EQ(22u, records.size());
    for (size_t i = 0; i < 10; ++i) {
        // Even indexes hold the formatted records and odd ones the plain text; emerg and fatal
        // both carry 0.
        EXPECT_EQ("[" + kChineseUtf8 + " " + std::to_string(levels[i].priority) + "]", records[2 * i].message);
        EXPECT_EQ(kChineseUtf8, records[2 * i + 1].message);
        EXPECT_EQ(levels[i].priority, records[2 * i].priority);
    }
    EXPECT_EQ("log x", records[20].message);
    EXPECT_EQ("log w", records[21].message);
}

#ifdef _WIN32
// The mingw trap: libstdc++ makes swprintf follow C99, where %s is narrow.
// The logging layer keeps the Windows meaning of %s in wide formats.
TEST_F(ExtLogging, WidePercentSTakesAWideStringOnWindows)
{
    Category& c = fresh("ext.percents");
    c.setAdditivity(false);
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    // %s receives a wide pointer; under C99 rules it would be read as a narrow string.
    c.info(L"path: %s, code %d", L"C:\\\u65E5\u5FD7\\x.log", 5);
    // The wide path arrives UTF-8 encoded, with the rest of the format applied as usual.
    EXPECT_EQ("path: C:\\\xE6\x97\xA5\xE5\xBF\x97\\x.log, code 5", a->messages().at(0));
}
#endif

TEST_F(ExtLogging, WideMessagesStopAtAnEmbeddedNul)
{
    Category& c = fresh("ext.nul");
    c.setAdditivity(false);
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    // The string holds 5 characters, but the text ends at the first NUL, both for the string
    // overload and for a %s argument.
    c.info(std::wstring(L"ab\0cd", 5));
    c.info(L"x" WS, std::wstring(L"y\0z", 3).c_str());
    EXPECT_EQ((std::vector<std::string>{"ab", "xy"}), a->messages());
}

TEST_F(ExtLogging, LongWideMessagesAreFormattedWhole)
{
    Category& c = fresh("ext.longwide");
    c.setAdditivity(false);
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    // The lengths straddle the 1024, 2048 and 4096 boundaries, and 100000 characters become 300000
    // bytes, to check that the text grows without being cut.
    const size_t lengths[] = {1023, 1024, 1025, 2048, 4097, 100000};
    for (size_t n : lengths) {
        std::wstring text(n, L'\u4E2D');
        c.info(WS, text.c_str());
    }
    auto messages = a->messages();
    ASSERT_EQ(6u, messages.size());
    for (size_t i = 0; i < 6; ++i) {
        std::string expected;
        for (size_t k = 0; k < lengths[i]; ++k)
            expected += "\xE4\xB8\xAD";
        EXPECT_EQ(expected, messages[i]) << lengths[i];
    }
}

TEST(ExtStringUtil, VformGrowsUntilTheTextFits)
{
    auto narrow = [](const char* f, ...) {
        va_list a;
        va_start(a, f);
        std::string s = StringUtil::vform(f, a);
        va_end(a);
        return s;
    };
    // vform must return the full text for each length, from empty to 5000, with the trailing "!"
    // intact.
    for (size_t n : {0u, 1u, 1023u, 1024u, 1025u, 5000u}) {
        std::string text(n, 'z');
        EXPECT_EQ(text + "!", narrow("%s!", text.c_str())) << n;
    }
}

TEST(ExtStringUtil, Utf8Conversions)
{
    const struct {
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {L"", ""},
        {L"plain", "plain"},
        {kChineseWide, kChineseUtf8},
        {L"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::wstring(L"a\0b", 3), "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.utf8, StringUtil::wideToUtf8(c.wide));
        // The round trip is checked only where there is no NUL, because wideToUtf8 stops at the
        // first one.
        if (c.wide.find(L'\0') == std::wstring::npos) {
            EXPECT_EQ(c.wide, StringUtil::utf8ToWide(c.utf8));
        }
    }
    // Invalid input becomes U+FFFD, never a failure.
    EXPECT_EQ(std::wstring(L"a\uFFFDb"), StringUtil::utf8ToWide("a\xFF"
                                                                "b"));
    // A lone surrogate cannot be encoded, so it too becomes the UTF-8 form of U+FFFD.
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b",
              StringUtil::wideToUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}));
}

TEST_F(ExtLogging, WideStreamTextJoinsAsUtf8)
{
    Category& c = fresh("ext.wstream");
    c.setAdditivity(false);
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    // Wide and narrow insertions into one stream join as a single UTF-8 message.
    c.infoStream() << L"w:" << kChineseWide << " n:" << 1;
    EXPECT_EQ("w:" + kChineseUtf8 + " n:1", a->messages().at(0));
}

// An appender that cannot build its line, as when a huge text finds no memory.
class OutOfMemoryAppender : public log4cpp::AppenderSkeleton
{
public:
    OutOfMemoryAppender() : log4cpp::AppenderSkeleton("oom") {}
    void close() override {}
    bool requiresLayout() const override { return false; }
    // A layout handed over is owned and never used, so it is deleted at once.
    void setLayout(log4cpp::Layout* layout) override { delete layout; }

protected:
    // Every append throws bad_alloc.
    void _append(const log4cpp::LoggingEvent&) override { throw std::bad_alloc(); }
};

TEST_F(ExtLogging, ALineThatFindsNoMemoryIsDroppedNotTheProcess)
{
    Category& c = fresh("ext.oom");
    c.setAdditivity(false);
    // It is added before the capture appender, so the expected list shows a throwing appender
    // neither stops later appenders nor escapes any call form.
    c.addAppender(new OutOfMemoryAppender);
    CaptureAppender* capture = new CaptureAppender("cap");
    c.addAppender(capture);
    c.info("narrow %d", 1);
    c.info(L"wide %d", 2);
    c.info(std::string("message"));
    c.log(Priority::WARN, std::wstring(L"wide message"));
    c.infoStream() << "stream";
    EXPECT_EQ((std::vector<std::string>{"narrow 1", "wide 2", "message", "wide message", "stream"}),
              capture->messages());
}

#ifdef _WIN32
// The counter is atomic because the handler may be called from any thread.
std::atomic<int> invalidParameterCalls{0};
void countInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t)
{
    ++invalidParameterCalls;
}
#endif

TEST(ExtLayouts, DateSpecifiersTheRuntimeDoesNotKnowAreWrittenAsText)
{
#ifdef _WIN32
    // The default handler ends the process; this one counts.
    _invalid_parameter_handler previous = _set_invalid_parameter_handler(countInvalidParameter);
#endif
    log4cpp::LoggingEvent event("c", "m", "", Priority::INFO);
    log4cpp::PatternLayout layout;
    // The pattern mixes known specifiers (%Y, %l), an escaped %%, unknown ones (%Q, %E) and a lone
    // trailing %, with the message after "|".
    layout.setConversionPattern("%d{%Q %Y %l-%l %%l %E %}|%m");
    const std::string text = layout.format(event);
    // %Y gives a 20xx year. Both %l give the same three digits (the backreference). %% becomes one
    // %, and the unknown specifiers and the lone % stay as text.
    EXPECT_TRUE(std::regex_match(text, std::regex("%Q 20[0-9]{2} ([0-9]{3})-\\1 %l %E %\\|m"))) << text;
    // The # flag form of the day gives one or two digits.
    layout.setConversionPattern("%d{%#d}");
    EXPECT_TRUE(std::regex_match(layout.format(event), std::regex("[0-9]{1,2}"))) << layout.format(event);
#ifdef _WIN32
    _set_invalid_parameter_handler(previous);
    // No call reached the handler, so no unknown specifier was passed to the runtime's formatter.
    EXPECT_EQ(0, invalidParameterCalls.load());
#endif
}

// ---------------------------------------------------------------- variables

std::map<std::string, std::string> configureProperties(const std::string& extra,
                                                       const std::map<std::string, std::string>* variables)
{
    // The root line is prepended so every configuration in these tests has a root category.
    std::istringstream in("log4cpp.rootCategory=INFO\n" + extra);
    log4cpp::PropertyConfiguratorImpl impl;
    impl.doConfigure(in, variables);
    // Copied into a map for lookup; keys come back without the "log4cpp." prefix, as the lookup of
    // "file" shows.
    return std::map<std::string, std::string>(impl.getProperties().begin(), impl.getProperties().end());
}

TEST_F(ExtLogging, AppdirIsReplacedInEveryValue)
{
    std::map<std::string, std::string> vars{{"{appdir}", "C:\\Program Files\\Tav\\"}};
    auto p = configureProperties("log4cpp.file={appdir}logs\\host.log\n"
                                 "log4cpp.twice={appdir}a;{appdir}b\n"
                                 "log4cpp.name.{appdir}=kept name\n"
                                 "log4cpp.none=no variable\n",
                                 &vars);
    EXPECT_EQ("C:\\Program Files\\Tav\\logs\\host.log", p["file"]);
    EXPECT_EQ("C:\\Program Files\\Tav\\a;C:\\Program Files\\Tav\\b", p["twice"]);
    // Only values are replaced; a variable inside a key stays as written.
    EXPECT_EQ("kept name", p["name.{appdir}"]);
    EXPECT_EQ("no variable", p["none"]);
}

TEST_F(ExtLogging, VariableRules)
{
    { // a value containing its own name: one replacement per occurrence
        std::map<std::string, std::string> vars{{"{x}", "a{x}b"}};
        // The replacement text is not searched again for the same name, so each occurrence is
        // replaced once: "{x}-{x}" gives "a{x}b-a{x}b".
        EXPECT_EQ("a{x}b-a{x}b", configureProperties("v={x}-{x}\n", &vars)["v"]);
    }
    { // a later variable (key order) acts on text inserted by an earlier one
        std::map<std::string, std::string> vars{{"{a}", "1{b}"}, {"{b}", "2"}};
        // The map applies "{a}" first: "{a}|{b}" becomes "1{b}|{b}", and then "{b}" replaces both,
        // giving "12|2".
        EXPECT_EQ("12|2", configureProperties("v={a}|{b}\n", &vars)["v"]);
    }
    { // but not the other way round
        std::map<std::string, std::string> vars{{"{a}", "1"}, {"{b}", "2{a}"}};
        // "{a}" runs first on "{b}|{a}", giving "{b}|1"; "{b}" then inserts "2{a}", and that "{a}"
        // is never revisited.
        EXPECT_EQ("2{a}|1", configureProperties("v={b}|{a}\n", &vars)["v"]);
    }
    { // case-sensitive, no delimiters needed
        std::map<std::string, std::string> vars{{"DIR", "/d"}};
        // "DIR" matches inside "DIRt" but not the lower-case "dir".
        EXPECT_EQ("/d/x dir /dt", configureProperties("v=DIR/x dir DIRt\n", &vars)["v"]);
    }
    { // an empty name is skipped (it would match everywhere)
        std::map<std::string, std::string> vars{{"", "X"}, {"{y}", "Y"}};
        EXPECT_EQ("aY", configureProperties("v=a{y}\n", &vars)["v"]);
    }
    // No variables: exactly as log4cpp would.
    EXPECT_EQ("{appdir}x", configureProperties("v={appdir}x\n", nullptr)["v"]);
    std::map<std::string, std::string> none;
    // An empty map behaves like no map.
    EXPECT_EQ("{appdir}x", configureProperties("v={appdir}x\n", &none)["v"]);
}

TEST(ExtReplace, ReplaceAllOccurrences)
{
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"aXbXc", "X", "yy", "ayybyyc"}, {"XX", "X", "XX", "XXXX"}, {"abc", "", "Z", "abc"},
        {"abc", "d", "Z", "abc"},        {"", "a", "b", ""},        {"aaa", "aa", "b", "ba"},
    };
    // Matching runs left to right without overlap and resumes after the inserted text. So "aaa"
    // with "aa" gives "ba", "XX" to "XXXX" ends, and an empty pattern leaves the text as it is.
    for (const auto& c : cases) {
        std::string text = c.text;
        log4cpp::ReplaceAllOccurrences(text, c.from, c.to);
        EXPECT_EQ(c.result, text) << c.text << " " << c.from;
    }
}

// ---------------------------------------------------------------- files by wide name

class ExtFiles : public ExtLogging
{
protected:
    void SetUp() override { dir_ = makeTempDir("ext"); }
    void TearDown() override
    {
        ExtLogging::TearDown();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(dir_, ignored);
    }
    fs::path dir_;
};

// The UTF-16 (Windows) or UTF-32 form of a path.
std::wstring widePath(const fs::path& p)
{
#ifdef _WIN32
    return p.wstring();
#else
    return StringUtil::utf8ToWide(p.u8string());
#endif
}

const std::string kOddName = "\xE6\x97\xA5\xE5\xBF\x97-\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB"; // 日志-журнал

TEST_F(ExtFiles, WideConfigurationPathAndAppdir)
{
    fs::path confDir = dir_ / utf8Path(kOddName);
    fs::create_directories(confDir);
    // The configuration writes "{appdir}out-..." with no separator, so appdir must end with one.
    std::string appdir = confDir.u8string() + static_cast<char>(fs::path::preferred_separator);
    writeFile(confDir / "x.properties", "log4cpp.rootCategory=DEBUG, A\n"
                                        "log4cpp.appender.A=FileAppender\n"
                                        "log4cpp.appender.A.fileName={appdir}out-{appdir-name}.log\n"
                                        "log4cpp.appender.A.layout=PatternLayout\n"
                                        "log4cpp.appender.A.layout.ConversionPattern=%p %m%n\n");
    // Neither variable name occurs inside the other, so the order in which they apply does not
    // change the file name.
    std::map<std::string, std::string> vars{{"{appdir}", appdir}, {"{appdir-name}", kOddName}};
    log4cpp::PropertyConfigurator::configure(widePath(confDir / "x.properties"), &vars);
    Category::getRoot().info(L"wide " WS, kChineseWide.c_str());
    // Shutdown comes before the read so the file holds the line when it is checked.
    Category::shutdown();
    fs::path out = confDir / utf8Path("out-" + kOddName + ".log");
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ("INFO wide " + kChineseUtf8 + "\n", withoutCR(readFile(out)));
}

TEST_F(ExtFiles, MissingWideConfigurationNamesThePathInUtf8)
{
    fs::path missing = dir_ / utf8Path(kOddName + ".properties");
    try {
        log4cpp::PropertyConfigurator::configure(widePath(missing), nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const log4cpp::ConfigureFailure& e) {
        // The failure message names the wide path in its UTF-8 form.
        EXPECT_EQ("File " + missing.u8string() + " does not exist", std::string(e.what()));
    }
}

TEST_F(ExtFiles, ConfigureFromString)
{
    std::map<std::string, std::string> vars{{"{appdir}", dir_.u8string() + "/"}};
    log4cpp::PropertyConfigurator::configureFromString("log4cpp.rootCategory=INFO, A\n"
                                                       "log4cpp.appender.A=FileAppender\n"
                                                       "log4cpp.appender.A.fileName={appdir}s.log\n"
                                                       "log4cpp.appender.A.layout=PatternLayout\n",
                                                       &vars);
    Category::getRoot().info("from string");
    Category::shutdown();
    EXPECT_EQ("from string\n", withoutCR(readFile(dir_ / "s.log")));
}

TEST_F(ExtFiles, NonAsciiFileNameIsCreated)
{
    Category& c = fresh("ext.oddname");
    c.setAdditivity(false);
    std::string name = (dir_ / utf8Path(kOddName + ".log")).u8string();
    auto* appender = new log4cpp::FileAppender("odd", name);
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
    c.info(L"\u00E9" WS, kChineseWide.c_str());
    // Removing the appenders deletes the owned file appender, so the file is complete before it is
    // read.
    c.removeAllAppenders();
    EXPECT_EQ("\xC3\xA9" + kChineseUtf8 + "\n", withoutCR(readFile(utf8Path(name))));
}

#ifdef _WIN32
TEST_F(ExtFiles, FilesAreWrittenInTextMode)
{
    Category& c = fresh("ext.textmode");
    c.setAdditivity(false);
    auto* appender = new log4cpp::FileAppender("text", (dir_ / "t.log").u8string());
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
    c.info("one");
    c.info("two");
    c.removeAllAppenders();
    // Text mode turns each "\n" into "\r\n"; the other tests strip CR with withoutCR to stay
    // platform-neutral.
    EXPECT_EQ("one\r\ntwo\r\n", readFile(dir_ / "t.log"));
}
#endif

TEST_F(ExtFiles, MissingDirectoryDropsEventsUntilReopen)
{
#ifdef _WIN32
    DebugCapture debug;
#endif
    Category& c = fresh("ext.missingdir");
    c.setAdditivity(false);
    fs::path subdir = dir_ / utf8Path(kOddName);
    std::string name = (subdir / "late.log").u8string();
    // The directory does not exist yet, so the open at construction fails.
    auto* appender = new log4cpp::FileAppender("late", name);
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
#ifdef _WIN32
    auto texts = debug.texts();
    ASSERT_EQ(1u, texts.size());
    // Exactly one report is written at construction, giving the file name and the error code.
    EXPECT_EQ(0u, texts[0].find(L"Open file error: filename: ")) << texts[0].c_str();
    EXPECT_NE(std::wstring::npos, texts[0].find(L"late.log, error: 3"));
#endif
    // The line is dropped without creating the directory or writing another report, as the final
    // count of one text shows.
    c.info("dropped");
    EXPECT_FALSE(fs::exists(subdir));
    fs::create_directories(subdir);
    // reopen retries the open once the directory exists, and succeeds.
    EXPECT_TRUE(appender->reopen());
    c.info("written");
    c.removeAllAppenders();
#ifdef _WIN32
    EXPECT_EQ(1u, debug.texts().size());
#endif
    EXPECT_EQ("written\n", withoutCR(readFile(subdir / "late.log")));
}

TEST_F(ExtFiles, NonAsciiLogPathRollsOver)
{
    Category& c = fresh("ext.oddroll");
    c.setAdditivity(false);
    fs::path subdir = dir_ / utf8Path(kOddName);
    fs::create_directories(subdir);
    std::string name = (subdir / utf8Path(kOddName + ".log")).u8string();
    // Each line is 48 characters plus a newline, so a file passes 90 bytes with its second line
    // and rolls. Seven lines fall as 00-01, 02-03, 04-05 and 06 alone, and with 2 backups the
    // first pair is gone.
    auto* appender = new log4cpp::RollingFileAppender("oddroll", name, 90, 2);
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
    for (int i = 0; i < 7; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "line %02d %040d", i, 0);
        c.info(line);
    }
    c.removeAllAppenders();
    auto lines = [](const fs::path& p) { return splitLines(withoutCR(readFile(p))); };
    std::vector<std::string> current = lines(utf8Path(name));
    std::vector<std::string> one = lines(utf8Path(name + ".1"));
    std::vector<std::string> two = lines(utf8Path(name + ".2"));
    ASSERT_EQ(1u, current.size());
    ASSERT_EQ(2u, one.size());
    ASSERT_EQ(2u, two.size());
    EXPECT_EQ("line 06", current[0].substr(0, 7));
    EXPECT_EQ("line 04", one[0].substr(0, 7));
    EXPECT_EQ("line 02", two[0].substr(0, 7));
    EXPECT_FALSE(fs::exists(utf8Path(name + ".3")));
}

// 8 threads write 10,000 lines each through a rolling appender that rolls
// over many times meanwhile: every line arrives whole in one of the files.
TEST_F(ExtFiles, EightThreadsThroughRollOvers)
{
    Category& c = fresh("ext.rollthreads");
    c.setAdditivity(false);
    fs::path subdir = dir_ / utf8Path(kOddName);
    fs::create_directories(subdir);
    std::string name = (subdir / "threads.log").u8string();
    // At about 26 to 29 bytes a line, 80000 lines make roughly 2.2 MB: around nine files of 256
    // KiB, within the 60 backups, so no line is rolled away.
    auto* appender = new log4cpp::RollingFileAppender("rollthreads", name, 256 * 1024, 60);
    auto* layout = new log4cpp::PatternLayout();
    layout->setConversionPattern("%p %m%n");
    appender->setLayout(layout);
    c.addAppender(appender);
    const int threads = 8, lines = 10000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&c, t] {
            for (int i = 0; i < lines; ++i) {
                // Odd lines go through the narrow call and even ones through the wide call; the
                // check below expects the matching payload per index.
                if (i % 2) {
                    c.info("T%d %05d %s", t, i, "narrow-payload");
                } else {
                    c.info(L"T%d %05d " WS, t, i, L"wide-\u4E2D\u6587");
                }
            }
        });
    }
    for (auto& w : workers)
        w.join();
    c.removeAllAppenders();

    std::regex shape("INFO T([0-7]) ([0-9]{5}) (narrow-payload|wide-\xE4\xB8\xAD\xE6\x96\x87)");
    std::vector<std::vector<bool>> seen(threads, std::vector<bool>(lines, false));
    size_t total = 0, files = 0;
    for (const auto& entry : fs::directory_iterator(subdir)) {
        ++files;
        for (const std::string& line : splitLines(withoutCR(readFile(entry.path())))) {
            std::smatch m;
            // Every line must match the whole shape, so a torn or interleaved line fails here.
            ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
            int t = std::stoi(m[1]), i = std::stoi(m[2]);
            // Each thread and index is seen once, and the total below equals 80000, so no line is
            // duplicated or lost.
            EXPECT_FALSE(seen[t][i]);
            EXPECT_EQ(i % 2 ? "narrow-payload" : "wide-\xE4\xB8\xAD\xE6\x96\x87", m[3].str());
            seen[t][i] = true;
            ++total;
        }
    }
    EXPECT_EQ(static_cast<size_t>(threads * lines), total);
    EXPECT_GT(files, 5u); // it did roll over
}

TEST_F(ExtFiles, NegativeMaxBackupIndexKeepsTheDefault)
{
    std::map<std::string, std::string> vars{{"{appdir}", dir_.u8string() + "/"}};
    log4cpp::PropertyConfigurator::configureFromString("log4cpp.rootCategory=INFO, R\n"
                                                       "log4cpp.appender.R=RollingFileAppender\n"
                                                       "log4cpp.appender.R.fileName={appdir}r.log\n"
                                                       "log4cpp.appender.R.maxBackupIndex=-1\n"
                                                       "log4cpp.appender.R.layout=PatternLayout\n",
                                                       &vars);
    auto* appender = dynamic_cast<log4cpp::RollingFileAppender*>(Category::getRoot().getAppender("R"));
    ASSERT_NE(nullptr, appender);
    // -1 is not accepted, and the default of 1 stays.
    EXPECT_EQ(1u, appender->getMaxBackupIndex());
}

// The lines of name, name.1, name.2 ... in the order they were written, and
// how many files there were.
std::vector<std::string> rolledLines(const std::string& name, size_t* files = nullptr)
{
    std::vector<std::string> all;
    size_t count = 0;
    // Highest index first, because higher numbers hold older lines, so the result is in write
    // order.
    for (int i = 64; i >= 0; --i) {
        fs::path path = utf8Path(i == 0 ? name : name + "." + std::to_string(i));
        if (!fs::exists(path))
            continue;
        ++count;
        for (const std::string& line : splitLines(withoutCR(readFile(path))))
            all.push_back(line);
    }
    if (files)
        *files = count;
    return all;
}

std::vector<std::string> numberedLines(int from, int to)
{
    std::vector<std::string> lines;
    for (int i = from; i < to; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "line %03d %030d", i, 0);
        lines.push_back(line);
    }
    return lines;
}

// Two writers of one file, as two hosts are: the second finds the file it
// writes rolled over by the first and goes on in the new one.
TEST_F(ExtFiles, AFileRolledOverByAnotherWriterIsNotRolledAgain)
{
    const std::string name = (dir_ / "shared.log").u8string();
    Category& first = fresh("ext.first");
    Category& second = fresh("ext.second");
    for (Category* c : {&first, &second}) {
        c->setAdditivity(false);
        // Both appenders write the same file with a 200-byte limit and 9 backups, each keeping its
        // own view of the file.
        auto* appender = new log4cpp::RollingFileAppender(c->getName(), name, 200, 9);
        appender->setLayout(new log4cpp::PatternLayout());
        c->addAppender(appender);
    }
    const std::vector<std::string> lines = numberedLines(0, 24);
    for (size_t i = 0; i < lines.size(); ++i)
        (i % 3 == 2 ? second : first).info(lines[i]);
    first.removeAllAppenders();
    second.removeAllAppenders();
    size_t files = 0;
    // Equality with the written order shows no line was lost or moved, which would happen if one
    // writer rolled a file the other had just rolled.
    EXPECT_EQ(lines, rolledLines(name, &files));
    // 24 lines of 41 bytes, 5 to a file: one roll-over per 5 lines.
    EXPECT_EQ(5u, files);
}

#ifdef _WIN32
// A program that holds the log open without delete sharing (an older host,
// an editor): the file cannot be renamed, so the backups stay as they are and
// every line goes on into the file.
TEST_F(ExtFiles, AFileThatCannotBeRenamedLeavesTheBackups)
{
    const std::string name = (dir_ / "held.log").u8string();
    writeFile(utf8Path(name + ".1"), "backup one\n");
    writeFile(utf8Path(name + ".2"), "backup two\n");
    // The handle is opened without delete sharing, so the appender's rename for a roll-over fails
    // while it is held.
    HANDLE holder = CreateFileW(utf8Path(name).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Category& c = fresh("ext.held");
    c.setAdditivity(false);
    auto* appender = new log4cpp::RollingFileAppender("held", name, 100, 3);
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
    const std::vector<std::string> lines = numberedLines(0, 20);
    for (const std::string& line : lines)
        c.info(line);
    CloseHandle(holder);
    c.removeAllAppenders();
    // Both backups are untouched and no third appears.
    EXPECT_EQ("backup two\n", withoutCR(readFile(utf8Path(name + ".2"))));
    EXPECT_EQ("backup one\n", withoutCR(readFile(utf8Path(name + ".1"))));
    EXPECT_FALSE(fs::exists(utf8Path(name + ".3")));
    // All 20 lines are in the main file, well past its 100-byte limit, because it could not roll.
    EXPECT_EQ(lines, splitLines(withoutCR(readFile(utf8Path(name)))));
}
#endif

// ---------------------------------------------------------------- the shipped file

std::string shippedProperties()
{
    std::string path = TAV_SOURCE_DIR "/host/conf/log4cpp-chromeplugins.properties";
#ifdef _WIN32
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path; // Wine's view of the Unix tree
#endif
    return path;
}

TEST_F(ExtFiles, ShippedPropertiesLogEveryHostCategoryAtInfo)
{
    fs::create_directories(dir_ / "logs");
    std::map<std::string, std::string> vars{
        {"{appdir}", dir_.u8string() + static_cast<char>(fs::path::preferred_separator)}};
    log4cpp::PropertyConfigurator::configure(shippedProperties(), &vars);
    const char* categories[] = {"vondrel.chromeplugin.hostcontroller",
                                "vondrel.chromeplugin.responsehandler",
                                "vondrel.chromeplugin.configmanager",
                                "vondrel.chromeplugin.copy",
                                "vondrel.chromeplugin.heartbeatmanager",
                                "vondrel.chromeplugin.screenshotmanager",
                                "vondrel.i18n.I18nManager"};
    for (const char* name : categories) {
        Category& c = Category::getInstance(name);
        // The chained priority is the effective one, whether set on the category or inherited.
        EXPECT_EQ(Priority::INFO, c.getChainedPriority()) << name;
        c.info(L"[Test] info from " WS, StringUtil::utf8ToWide(name).c_str());
        // These debug calls must not reach the file; the line count below checks that.
        c.debug("[Test] debug is off: it would carry clipboard texts");
    }
    Category::getInstance("some.other").debug("[Test] other debug is off");
    Category::getInstance("some.other").info("[Test] other info");
    Category::shutdown();
    std::string log = withoutCR(readFile(dir_ / "logs" / "TavrolinPluginHost.log"));
    auto lines = splitLines(log);
    // Seven category lines plus "some.other" info make 8; no debug line may appear.
    ASSERT_EQ(8u, lines.size()) << log;
    // The shape is a date, a time with milliseconds, a bracketed number, INFO padded to two
    // spaces, the category and the message.
    std::regex shape("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} \\[[0-9]+\\] "
                     "INFO  ([A-Za-z0-9.]+) - \\[Test\\] (.*)");
    for (size_t i = 0; i < 7; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape)) << lines[i];
        EXPECT_EQ(categories[i], m[1].str());
        EXPECT_EQ(std::string("info from ") + categories[i], m[2].str());
    }
    // Only a substring is checked for the last line, the one from the category outside the host's
    // list.
    EXPECT_NE(std::string::npos, lines[7].find("INFO  some.other - [Test] other info"));
}

} // namespace
