// The log4cpp behaviour the system relies on, for every log4cpp the project
// has: Debian's real library (native build) and the compatible core (native
// with sanitizers, and under Wine). Only what both share is tested here: the
// levels up to DEBUG and the narrow calls. The system's extensions are in
// log4cpp_ext_test.cpp.
#include <gtest/gtest.h>

#include <log4cpp/BasicLayout.hh>
#include <log4cpp/Category.hh>
#include <log4cpp/FileAppender.hh>
#include <log4cpp/Filter.hh>
#include <log4cpp/OstreamAppender.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/PropertyConfigurator.hh>
#include <log4cpp/RollingFileAppender.hh>
#include <log4cpp/SimpleLayout.hh>

#include <fcntl.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "log_test_util.h"

using log4cpp::Category;
using log4cpp::Priority;
using namespace logtest;

namespace
{

using SharedLogging = logtest::LoggingTest;

// Gives the path as UTF-8 text, the narrow form that the appender constructors and the
// configurator take; every file name in these tests passes through here.
std::string pathText(const fs::path& p)
{
    return p.u8string();
}

// ---------------------------------------------------------------- priorities

struct NameCase {
    // One value and one priority name; the two priority tests read this pair in opposite
    // directions, value to name and name to value.
    int value;
    const char* name;
};

// Values between two levels take the name of the next level up: 99 reads as ALERT and -1 as FATAL.
// Values below -100 or above DEBUG, such as -101 and 1000, read as NOTSET.
TEST(SharedPriority, NamesOfTheCommonLevels)
{
    const NameCase cases[] = {{0, "FATAL"},  {-1, "FATAL"},  {99, "ALERT"},    {100, "ALERT"},
                              {200, "CRIT"}, {300, "ERROR"}, {400, "WARN"},    {500, "NOTICE"},
                              {600, "INFO"}, {700, "DEBUG"}, {-101, "NOTSET"}, {1000, "NOTSET"}};
    for (const NameCase& c : cases) {
        EXPECT_EQ(c.name, Priority::getPriorityName(c.value)) << c.value;
    }
}

TEST(SharedPriority, ValuesOfNamesAndNumbers)
{
    // EMERG and FATAL share 0. Text that is not a name is read as a number, so "750" gives 750 and
    // " 5" gives 5 despite the leading blank; empty text gives 0.
    const NameCase cases[] = {{0, "FATAL"},   {0, "EMERG"},  {100, "ALERT"},  {200, "CRIT"},
                              {300, "ERROR"}, {400, "WARN"}, {500, "NOTICE"}, {600, "INFO"},
                              {700, "DEBUG"}, {750, "750"},  {0, ""},         {5, " 5"}};
    for (const NameCase& c : cases) {
        EXPECT_EQ(c.value, Priority::getPriorityValue(c.name)) << "'" << c.name << "'";
    }
    // NOTSET is checked against the constant because its number is not fixed here, only that it
    // sorts above DEBUG.
    EXPECT_EQ(Priority::NOTSET, Priority::getPriorityValue("NOTSET"));
}

TEST(SharedPriority, UnknownNamesThrowWithTheName)
{
    // Name lookup is exact and case-sensitive: "info" and "Debug" fail where INFO and DEBUG
    // succeed. Trailing junk after digits ("700x") is refused, and "trace" is no level of the
    // shared set.
    for (const char* name : {"trace", "700x", "info", "Debug"}) {
        try {
            Priority::getPriorityValue(name);
            ADD_FAILURE() << name << " did not throw";
        } catch (const std::invalid_argument& e) {
            // The message quotes the offending name between single quotes after a fixed prefix.
            EXPECT_EQ(std::string("unknown priority name: '") + name + "'", e.what());
        }
    }
}

// A lower number is a more severe level, so "enabled" below means a value at or under the
// category's chained priority.
TEST(SharedPriority, LevelValues)
{
    EXPECT_EQ(0, Priority::EMERG);
    EXPECT_EQ(0, Priority::FATAL);
    EXPECT_EQ(100, Priority::ALERT);
    EXPECT_EQ(200, Priority::CRIT);
    EXPECT_EQ(300, Priority::ERROR);
    EXPECT_EQ(400, Priority::WARN);
    EXPECT_EQ(500, Priority::NOTICE);
    EXPECT_EQ(600, Priority::INFO);
    EXPECT_EQ(700, Priority::DEBUG);
    // Only NOTSET's order is fixed: it lies past DEBUG, so it works as "no level of its own" and
    // never as a real threshold.
    EXPECT_GT(Priority::NOTSET, Priority::DEBUG);
}

// ---------------------------------------------------------------- hierarchy

TEST_F(SharedLogging, CategoriesFormADottedHierarchyBelowTheRoot)
{
    // Each dot-separated prefix of the name becomes the parent category, created on demand, up to
    // the one-part name "shared", whose parent is the root.
    Category& c = Category::getInstance("shared.hier.a.b");
    ASSERT_NE(nullptr, c.getParent());
    EXPECT_EQ("shared.hier.a", c.getParent()->getName());
    EXPECT_EQ("shared.hier", c.getParent()->getParent()->getName());
    EXPECT_EQ("shared", c.getParent()->getParent()->getParent()->getName());
    EXPECT_EQ(&Category::getRoot(), c.getParent()->getParent()->getParent()->getParent());
    EXPECT_EQ("", Category::getRoot().getName());
    EXPECT_EQ(nullptr, Category::getRoot().getParent());
    // getInstance hands back the same object for the same name. exists finds it without creating,
    // and gives nullptr for a name never asked for.
    EXPECT_EQ(&c, &Category::getInstance("shared.hier.a.b"));
    EXPECT_EQ(&c, Category::exists("shared.hier.a.b"));
    EXPECT_EQ(nullptr, Category::exists("shared.hier.never"));
}

TEST_F(SharedLogging, NewCategoriesHaveNoPriorityOfTheirOwn)
{
    Category& c = Category::getInstance("shared.newcat");
    // The category has no level of its own, so the INFO it answers with is inherited from the
    // root. The test expects the root at INFO when it starts.
    EXPECT_EQ(Priority::NOTSET, c.getPriority());
    EXPECT_EQ(Priority::INFO, c.getChainedPriority());
    EXPECT_TRUE(c.isPriorityEnabled(Priority::INFO));
    EXPECT_FALSE(c.isPriorityEnabled(Priority::DEBUG));
    EXPECT_TRUE(c.getAdditivity());
}

TEST_F(SharedLogging, ChainedPriorityComesFromTheNearestAncestorWithOne)
{
    // "shared.chain.x" is created in between with no level, so the lookup from the child passes
    // over it to "shared.chain".
    Category& parent = fresh("shared.chain");
    Category& child = fresh("shared.chain.x.y");
    parent.setPriority(Priority::DEBUG);
    EXPECT_EQ(Priority::DEBUG, child.getChainedPriority());
    EXPECT_TRUE(child.isDebugEnabled());
    parent.setPriority(Priority::ERROR);
    // With the parent at ERROR (300), WARN (400) is above the limit and disabled, while ERROR
    // itself stays enabled.
    EXPECT_FALSE(child.isWarnEnabled());
    EXPECT_TRUE(child.isErrorEnabled());
    // A level set on the child wins over any ancestor's from then on.
    child.setPriority(Priority::NOTICE);
    EXPECT_EQ(Priority::NOTICE, child.getChainedPriority());
}

TEST_F(SharedLogging, TheRootRefusesNotset)
{
    // The root must always have a level, so NOTSET throws and leaves the root's INFO as it was.
    try {
        Category::getRoot().setPriority(Priority::NOTSET);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("cannot set priority NOTSET on Root Category", e.what());
    }
    EXPECT_EQ(Priority::INFO, Category::getRoot().getPriority());
    // Setting the root changes what getRootPriority reports, because both read the same category.
    Category::getRoot().setPriority(Priority::DEBUG);
    EXPECT_EQ(Priority::DEBUG, Category::getRootPriority());
}

TEST_F(SharedLogging, EventsClimbToAncestorsWhileAdditive)
{
    // While additive, an event goes to the child's appenders and then to each ancestor's. After
    // setAdditivity(false) it stops at the child, so "two" never reaches the parent.
    Category& parent = fresh("shared.add");
    Category& child = fresh("shared.add.child");
    CaptureAppender* up = new CaptureAppender("up");
    CaptureAppender* own = new CaptureAppender("own");
    parent.addAppender(up);
    child.addAppender(own);
    child.info("one");
    child.setAdditivity(false);
    child.info("two");
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), own->messages());
    EXPECT_EQ((std::vector<std::string>{"one"}), up->messages());
}

TEST_F(SharedLogging, EventsCarryCategoryPriorityAndMessage)
{
    Category& c = fresh("shared.event");
    // DEBUG is the least severe level, so every call below passes and all 11 events are captured.
    c.setPriority(Priority::DEBUG);
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    c.debug("d %d", 1);
    c.info(std::string("i"));
    c.notice("n");
    c.warn("w");
    c.error("e %s", "x");
    c.crit("c");
    c.alert("a");
    c.emerg("m");
    c.fatal("f");
    c.log(Priority::WARN, "log %d", 2);
    c.log(Priority::ERROR, std::string("log s"));
    auto records = a->records();
    ASSERT_EQ(11u, records.size());
    // Expected levels in call order: emerg and fatal both log at 0, and the two log() calls keep
    // the WARN and ERROR they were given.
    const int priorities[] = {700, 600, 500, 400, 300, 200, 100, 0, 0, 400, 300};
    const char* messages[] = {"d 1", "i", "n", "w", "e x", "c", "a", "m", "f", "log 2", "log s"};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ("shared.event", records[i].category);
        EXPECT_EQ(priorities[i], records[i].priority) << i;
        EXPECT_EQ(messages[i], records[i].message) << i;
        // Nothing is pushed on the NDC here, so each event carries empty context text.
        EXPECT_EQ("", records[i].ndc);
    }
}

TEST_F(SharedLogging, LongMessagesAreFormattedWhole)
{
    Category& c = fresh("shared.long");
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    // Lengths sit on and just around 1024 and 2048 and far beyond them. Each text is logged bare
    // and inside brackets, giving 8 × 2 = 16 messages in this order.
    for (size_t n : {1u, 1023u, 1024u, 1025u, 2047u, 2048u, 5000u, 100000u}) {
        std::string text(n, 'q');
        c.info("%s", text.c_str());
        c.info("<%s>", text.c_str());
    }
    auto messages = a->messages();
    ASSERT_EQ(16u, messages.size());
    size_t i = 0;
    for (size_t n : {1u, 1023u, 1024u, 1025u, 2047u, 2048u, 5000u, 100000u}) {
        EXPECT_EQ(std::string(n, 'q'), messages[i++]) << n;
        EXPECT_EQ("<" + std::string(n, 'q') + ">", messages[i++]) << n;
    }
}

// A message below the category's priority is never formatted: the counting
// category sees no formatting pass, and the stream never touches its operand.
TEST_F(SharedLogging, DisabledMessagesAreNeverFormatted)
{
    // The category's own level is INFO, so every DEBUG call below must be dropped before its
    // arguments are formatted.
    CountingCategory c("shared.counting", Priority::INFO);
    // Without additivity the events reach only the capture appender added below.
    c.setAdditivity(false);
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    // That makes 2000 disabled calls, half through debug() and half through log() with an explicit
    // level; formatted must stay 0 for both paths.
    for (int i = 0; i < 1000; ++i) {
        c.debug("debug %d %s", i, "never");
        c.log(Priority::DEBUG, "log %d", i);
    }
    EXPECT_EQ(0, c.formatted.load());
    EXPECT_EQ(0u, a->count());
    c.info("shown %d", 1);
    c.error("shown %d", 2);
    // INFO and ERROR both pass INFO, so exactly two formatting passes and two events follow.
    EXPECT_EQ(2, c.formatted.load());
    EXPECT_EQ(2u, a->count());
}

// Bumps the counter each time it is actually written to a stream. The test can then tell whether a
// disabled stream evaluated its operand.
struct CountsWhenStreamed {
    int* counter;
};
std::ostream& operator<<(std::ostream& out, const CountsWhenStreamed& c)
{
    ++*c.counter;
    return out << "counted";
}

TEST_F(SharedLogging, StreamsOfDisabledPrioritiesDiscardWithoutFormatting)
{
    Category& c = fresh("shared.stream");
    c.setPriority(Priority::INFO);
    CaptureAppender* a = new CaptureAppender("cap");
    c.addAppender(a);
    int counter = 0;
    // Both DEBUG streams on an INFO category must drop the operand unwritten, so the counter stays
    // 0.
    c.debugStream() << "hidden " << CountsWhenStreamed{&counter};
    c.getStream(Priority::DEBUG) << CountsWhenStreamed{&counter};
    EXPECT_EQ(0, counter);
    EXPECT_EQ(0u, a->count());
    // The text built up over the statement arrives as one event, "shown 5 counted".
    c.infoStream() << "shown " << 5 << " " << CountsWhenStreamed{&counter};
    // eol ends the current message, so "a" and "b" come out as two separate events.
    c.warnStream() << "a" << log4cpp::eol << "b";
    EXPECT_EQ(1, counter);
    EXPECT_EQ((std::vector<std::string>{"shown 5 counted", "a", "b"}), a->messages());
    // A stream for a disabled level reports NOTSET instead of the level it was asked for.
    EXPECT_EQ(Priority::NOTSET, c.getStream(Priority::DEBUG).getPriority());
}

// ---------------------------------------------------------------- appenders

class PassOnlyMessage : public log4cpp::Filter
{
public:
    explicit PassOnlyMessage(std::string text) : text_(std::move(text)) {}

protected:
    // NEUTRAL lets the event go on to the appender and DENY drops it, so only a message equal to
    // the stored text gets through.
    Decision _decide(const log4cpp::LoggingEvent& event) override { return event.message == text_ ? NEUTRAL : DENY; }

private:
    std::string text_;
};

TEST_F(SharedLogging, AppenderThresholdAndFilter)
{
    Category& c = fresh("shared.threshold");
    c.setPriority(Priority::DEBUG);
    CaptureAppender* all = new CaptureAppender("all");
    CaptureAppender* warn = new CaptureAppender("warn");
    // The default threshold NOTSET passes every level. WARN passes only WARN and more severe, so
    // "d" (700) is kept from the second appender while "w" and "e" reach both.
    EXPECT_EQ(Priority::NOTSET, all->getThreshold());
    warn->setThreshold(Priority::WARN);
    c.addAppender(all);
    c.addAppender(warn);
    c.debug("d");
    c.warn("w");
    c.error("e");
    EXPECT_EQ((std::vector<std::string>{"d", "w", "e"}), all->messages());
    EXPECT_EQ((std::vector<std::string>{"w", "e"}), warn->messages());

    // The filter applies only to later events: the three earlier messages stay, "drop" is denied
    // and "keep" passes.
    all->setFilter(new PassOnlyMessage("keep"));
    c.info("drop");
    c.info("keep");
    EXPECT_EQ((std::vector<std::string>{"d", "w", "e", "keep"}), all->messages());
}

TEST_F(SharedLogging, AppendersAddedByPointerAreOwned)
{
    Category& c = fresh("shared.owned");
    CaptureAppender* owned = new CaptureAppender("owned-one");
    CaptureAppender notOwned("not-owned-one");
    // An appender added by pointer belongs to the category; one added by reference stays with its
    // owner, here this stack frame.
    c.addAppender(owned);
    c.addAppender(notOwned);
    EXPECT_TRUE(c.ownsAppender(owned));
    EXPECT_FALSE(c.ownsAppender(&notOwned));
    EXPECT_EQ(owned, c.getAppender("owned-one"));
    EXPECT_EQ(&notOwned, c.getAppender("not-owned-one"));
    EXPECT_EQ(2u, c.getAllAppenders().size());
    // Appenders are also looked up by name across the whole process, independent of any category.
    EXPECT_EQ(owned, log4cpp::Appender::getAppender("owned-one"));
    c.removeAllAppenders(); // deletes the owned one only
    // The owned appender was deleted by removeAllAppenders, so its name no longer resolves. The
    // stack one stays registered until its destructor runs.
    EXPECT_EQ(nullptr, log4cpp::Appender::getAppender("owned-one"));
    EXPECT_EQ(&notOwned, log4cpp::Appender::getAppender("not-owned-one"));
    EXPECT_EQ(0u, c.getAllAppenders().size());
}

// ---------------------------------------------------------------- layouts

TEST(SharedLayouts, BasicAndSimple)
{
    log4cpp::LoggingEvent event("a.b.c", "msg", "ctx", Priority::INFO);
    log4cpp::BasicLayout basic;
    // BasicLayout writes seconds since the epoch, level, category, NDC, a colon and the message;
    // SimpleLayout pads the level name to 8 columns.
    EXPECT_EQ(std::to_string(event.timeStamp.getSeconds()) + " INFO a.b.c ctx: msg\n", basic.format(event));
    log4cpp::SimpleLayout simple;
    EXPECT_EQ("INFO    : msg\n", simple.format(event));
}

struct PatternCase {
    const char* pattern;
    const char* expected;
};

TEST(SharedLayouts, PatternConversions)
{
    log4cpp::LoggingEvent event("a.b.c", "msg", "ctx", Priority::WARN);
    // %c{N} keeps the last N dotted parts, or the whole name when it has fewer. A minus
    // left-justifies within the width, and ".N" truncates to N characters before any padding, so
    // %-6.2m gives "ms" plus four blanks. %x is the NDC and %% a literal percent.
    const PatternCase cases[] = {
        {"%m%n", "msg\n"},
        {"[%p] %c: %m", "[WARN] a.b.c: msg"},
        {"%c{1}|%c{2}|%c{5}", "c|b.c|a.b.c"},
        {"[%-7p]|[%7p]", "[WARN   ]|[   WARN]"},
        {"%.3c|%.2m|%-6.2m|", "a.b|ms|ms    |"},
        {"%x %%", "ctx %"},
        {"plain text", "plain text"},
        {"%t", nullptr}, // thread: checked below
    };
    for (const PatternCase& c : cases) {
        log4cpp::PatternLayout layout;
        layout.setConversionPattern(c.pattern);
        // The pattern is reported back exactly as it was set.
        EXPECT_EQ(c.pattern, layout.getConversionPattern());
        if (c.expected != nullptr) {
            EXPECT_EQ(c.expected, layout.format(event)) << c.pattern;
        } else {
            // The thread name is not known in advance, so only a non-empty result is required.
            EXPECT_FALSE(layout.format(event).empty());
        }
    }
    log4cpp::PatternLayout defaults;
    // A layout with no pattern set writes the message and a newline.
    EXPECT_EQ("msg\n", defaults.format(event));
}

TEST(SharedLayouts, PatternDates)
{
    log4cpp::LoggingEvent event("c", "m", "", Priority::INFO);
    log4cpp::PatternLayout layout;
    // Braces hold a strftime-style date format; bare %d uses the date, time and milliseconds form
    // checked next, and %l inside braces adds the milliseconds.
    layout.setConversionPattern("%d{%Y}");
    std::string year = layout.format(event);
    EXPECT_TRUE(std::regex_match(year, std::regex("20[0-9][0-9]"))) << year;
    layout.setConversionPattern("%d");
    std::string full = layout.format(event);
    EXPECT_TRUE(std::regex_match(full, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{3}")))
        << full;
    layout.setConversionPattern("%d{%H:%M:%S.%l}");
    std::string ms = layout.format(event);
    EXPECT_TRUE(std::regex_match(ms, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}"))) << ms;
}

TEST(SharedLayouts, UnknownConversionsAreRefused)
{
    // An unknown letter, a trailing percent and a width with no conversion after it are each
    // refused when the pattern is set, not later when formatting.
    for (const char* pattern : {"%q", "abc%", "%5"}) {
        log4cpp::PatternLayout layout;
        EXPECT_THROW(layout.setConversionPattern(pattern), log4cpp::ConfigureFailure) << pattern;
    }
}

// ---------------------------------------------------------------- files

TEST_F(SharedLogging, FileAppenderAppendsOrTruncates)
{
    fs::path dir = makeTempDir("file");
    fs::path file = dir / "app.log";
    writeFile(file, "old\n");
    Category& c = fresh("shared.file");
    c.setAdditivity(false);
    log4cpp::FileAppender* appender = new log4cpp::FileAppender("file", pathText(file));
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
    // Appending is the default, so the file's old content stays in front of the new line.
    EXPECT_TRUE(appender->getAppend());
    c.info("new");
    EXPECT_EQ("old\nnew\n", withoutCR(readFile(file)));
    c.removeAllAppenders();

    // With append false the file is truncated when it opens, dropping everything written so far.
    log4cpp::FileAppender* truncating = new log4cpp::FileAppender("file2", pathText(file), false);
    truncating->setLayout(new log4cpp::PatternLayout());
    c.addAppender(truncating);
    EXPECT_FALSE(truncating->getAppend());
    c.info("fresh");
    EXPECT_EQ("fresh\n", withoutCR(readFile(file)));
    // Appending again from the next reopen on.
    truncating->setAppend(true);
    // setAppend changes only how the next open behaves; reopen gives true when the file opened
    // again, and the kept line lands after "fresh".
    EXPECT_TRUE(truncating->reopen());
    c.info("kept");
    EXPECT_EQ("fresh\nkept\n", withoutCR(readFile(file)));
    c.removeAllAppenders();
    fs::remove_all(dir);
}

TEST_F(SharedLogging, FileAppenderModeIsKept)
{
    fs::path dir = makeTempDir("mode");
    log4cpp::FileAppender appender("mode", pathText(dir / "m.log"));
    // The default creation mode is octal 644; setMode only changes what the getter reports here.
    EXPECT_EQ(00644, static_cast<int>(appender.getMode()));
    appender.setMode(00600);
    EXPECT_EQ(00600, static_cast<int>(appender.getMode()));
    // The appender is closed before its directory is removed.
    appender.close();
    fs::remove_all(dir);
}

// The same logic runs on Windows, but there the situation cannot be built:
// an open file cannot be renamed, and Wine as root ignores read-only files.
TEST_F(SharedLogging, FailedReopenKeepsTheOpenFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "an open file cannot be made unopenable here";
#else
    fs::path dir = makeTempDir("reopen");
    fs::path file = dir / "r.log";
    Category& c = fresh("shared.reopen");
    c.setAdditivity(false);
    log4cpp::FileAppender* appender = new log4cpp::FileAppender("reopen", pathText(file));
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
    c.info("before");
    // Make the name unopenable (a directory of that name; root ignores permissions).
    fs::path written = dir / "moved.log";
    // The open file moves to a new name, and a directory takes the old name, so the reopen cannot
    // open anything at the appender's path.
    fs::rename(file, written);
    fs::create_directory(file);
    // The failed reopen returns false and the appender keeps its old descriptor. That is why
    // "after" still lands in the moved file, right behind "before".
    EXPECT_FALSE(appender->reopen());
    c.info("after");
    c.removeAllAppenders();
    EXPECT_EQ("before\nafter\n", withoutCR(readFile(written)));
    fs::remove_all(dir);
#endif
}

// Descriptor 0 is an ordinary file descriptor: a program started with its
// standard input closed gets it for the first file it opens.
TEST_F(SharedLogging, DescriptorZeroIsAValidFile)
{
    fs::path dir = makeTempDir("fd0");
    fs::path file = dir / "zero.log";
#ifdef _WIN32
    int saved = _dup(0);
    _close(0);
#else
    // The original standard input is duplicated first so it can be restored. With 0 closed, the
    // appender's open gets the lowest free descriptor, which is 0.
    int saved = dup(0);
    close(0);
#endif
    Category& c = fresh("shared.fd0");
    c.setAdditivity(false);
    struct DescriptorProbe : log4cpp::FileAppender {
        using log4cpp::FileAppender::FileAppender;
        // Exposes the appender's protected descriptor so the test can see which number the open
        // returned.
        int descriptor() const { return _fd; }
    };
    DescriptorProbe* appender = new DescriptorProbe("fd0", pathText(file));
    // An appender that took 0 to mean "no file" would fail here: it must keep writing to 0.
    EXPECT_EQ(0, appender->descriptor());
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
    c.info("on zero");
    EXPECT_TRUE(appender->reopen());
    c.info("after reopen");
    c.removeAllAppenders();
#ifdef _WIN32
    _dup2(saved, 0);
    _close(saved);
#else
    // Standard input is restored only after the appender is gone, so its closing of descriptor 0
    // cannot close the restored one.
    dup2(saved, 0);
    close(saved);
#endif
    EXPECT_EQ("on zero\nafter reopen\n", withoutCR(readFile(file)));
    fs::remove_all(dir);
}

TEST_F(SharedLogging, RollingFileAppenderKeepsNumberedBackups)
{
    fs::path dir = makeTempDir("roll");
    fs::path file = dir / "roll.log";
    Category& c = fresh("shared.roll");
    c.setAdditivity(false);
    // Maximum size is 90 bytes with 3 numbered backups.
    log4cpp::RollingFileAppender* appender = new log4cpp::RollingFileAppender("roll", pathText(file), 90, 3);
    EXPECT_EQ(3u, appender->getMaxBackupIndex());
    EXPECT_EQ(90u, appender->getMaxFileSize());
    appender->setLayout(new log4cpp::PatternLayout());
    c.addAppender(appender);
    // 49 bytes per line (50 with CR): every second line rolls over.
    for (int i = 0; i < 10; ++i) {
        char line[64];
        // "line NN " plus forty zeros makes 48 characters, which fits the 64-byte buffer.
        std::snprintf(line, sizeof line, "line %02d %040d", i, 0);
        c.info(std::string(line));
    }
    c.removeAllAppenders();
    auto lines = [&](const fs::path& p) { return splitLines(withoutCR(readFile(p))); };
    // The newest two lines rolled last: file.1 has 8 and 9, the current file is empty.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(0u, lines(file).size());
    std::vector<std::string> one = lines(dir / "roll.log.1");
    std::vector<std::string> two = lines(dir / "roll.log.2");
    std::vector<std::string> three = lines(dir / "roll.log.3");
    ASSERT_EQ(2u, one.size());
    ASSERT_EQ(2u, two.size());
    ASSERT_EQ(2u, three.size());
    EXPECT_EQ("line 08", one[0].substr(0, 7));
    EXPECT_EQ("line 06", two[0].substr(0, 7));
    EXPECT_EQ("line 04", three[0].substr(0, 7));
    EXPECT_FALSE(fs::exists(dir / "roll.log.4"));
    fs::remove_all(dir);
}

TEST(SharedRolling, ZeroBackupsMeansOne)
{
    fs::path dir = makeTempDir("roll0");
    log4cpp::RollingFileAppender appender("roll0", pathText(dir / "r.log"), 100, 0);
    // A backup count of 0 is raised to 1.
    EXPECT_EQ(1u, appender.getMaxBackupIndex());
    appender.close();
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- threads

// 8 threads write 10,000 lines each through one file appender: every line
// arrives whole, none is lost.
TEST_F(SharedLogging, EightThreadsLeaveNoMangledLine)
{
    fs::path dir = makeTempDir("threads");
    fs::path file = dir / "threads.log";
    Category& parent = fresh("shared.threads");
    parent.setAdditivity(false);
    log4cpp::FileAppender* appender = new log4cpp::FileAppender("threads", pathText(file));
    log4cpp::PatternLayout* layout = new log4cpp::PatternLayout();
    layout->setConversionPattern("%c|%p|%m%n");
    appender->setLayout(layout);
    parent.addAppender(appender);

    // That is 8 × 10000 = 80000 lines expected in the file, each through the one appender on the
    // parent.
    const int threads = 8, lines = 10000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            // Half the threads log on a child category (through additivity).
            Category& c = Category::getInstance(t % 2 ? "shared.threads" : "shared.threads.child");
            // Thread t pads with 20 + 7t copies of letter 'a' + t, so t = 3 writes 41 'd's. Any
            // line torn by another thread's text breaks the regex or the length check.
            std::string pad(static_cast<size_t>(20 + t * 7), static_cast<char>('a' + t));
            for (int i = 0; i < lines; ++i) {
                c.info("T%d %05d %s", t, i, pad.c_str());
            }
        });
    }
    for (auto& w : workers)
        w.join();
    parent.removeAllAppenders();

    std::vector<std::string> all = splitLines(withoutCR(readFile(file)));
    // No line may be lost or split, so the count must match exactly.
    ASSERT_EQ(static_cast<size_t>(threads * lines), all.size());
    std::regex shape("shared\\.threads(\\.child)?\\|INFO\\|T([0-7]) ([0-9]{5}) ([a-h]+)");
    std::vector<int> next(threads, 0);
    for (const std::string& line : all) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        int t = std::stoi(m[2]);
        // next[t] holds the sequence number thread t should write next, so each thread's lines
        // must appear in the order it logged them.
        EXPECT_EQ(next[t], std::stoi(m[3])) << line; // each thread's lines in order
        next[t] = std::stoi(m[3]) + 1;
        EXPECT_EQ(std::string(static_cast<size_t>(20 + t * 7), static_cast<char>('a' + t)), m[4].str());
        // A line from an odd thread must lack ".child" and one from an even thread must carry it.
        EXPECT_EQ(t % 2 == 1, !m[1].matched) << line;
    }
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(lines, next[t]);
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- properties

class SharedConfig : public SharedLogging
{
protected:
    // Each test gets its own directory for its properties file and logs.
    void SetUp() override { dir_ = makeTempDir("conf"); }
    void TearDown() override
    {
        SharedLogging::TearDown();
        fs::remove_all(dir_);
    }
    // Writes the text to the same file name each call, replacing what was there, and returns its
    // path.
    std::string conf(const std::string& text)
    {
        fs::path p = dir_ / "test.properties";
        writeFile(p, text);
        return pathText(p);
    }
    // Returns the exception text, or a marker that cannot equal any expected message when
    // configuring did not throw.
    std::string failure(const std::string& text)
    {
        try {
            log4cpp::PropertyConfigurator::configure(conf(text));
        } catch (const log4cpp::ConfigureFailure& e) {
            return e.what();
        }
        return "(no failure)";
    }
    fs::path dir_;
};

TEST_F(SharedConfig, ConfiguresCategoriesAppendersAndLayouts)
{
    std::string logFile = pathText(dir_ / "main.log");
    std::string rollFile = pathText(dir_ / "roll.log");
    // The trailing "# comment" after cfg.a's value is ignored. Keys with the log4j prefix and
    // org.apache.log4j type names are read like the log4cpp ones.
    std::string text = "# comment line\n"
                       "log4cpp.rootCategory=WARN, MAIN\n"
                       "log4cpp.category.cfg.a=DEBUG, ROLL   # comment after a value\n"
                       "log4cpp.category.cfg.b=ERROR\n"
                       "log4cpp.additivity.cfg.a=false\n"
                       "log4cpp.appender.MAIN=FileAppender\n"
                       "log4cpp.appender.MAIN.fileName=" +
                       logFile +
                       "\n"
                       "log4cpp.appender.MAIN.layout=PatternLayout\n"
                       "log4cpp.appender.MAIN.layout.ConversionPattern=%p %c %m%n\n"
                       "log4j.appender.ROLL=org.apache.log4j.RollingFileAppender\n"
                       "log4j.appender.ROLL.fileName=" +
                       rollFile +
                       "\n"
                       "log4j.appender.ROLL.maxFileSize=1000000\n"
                       "log4j.appender.ROLL.maxBackupIndex=4\n"
                       "log4j.appender.ROLL.threshold=INFO\n"
                       "log4j.appender.ROLL.layout=org.apache.log4j.SimpleLayout\n";
    log4cpp::PropertyConfigurator::configure(conf(text));

    EXPECT_EQ(Priority::WARN, Category::getRoot().getPriority());
    Category& a = Category::getInstance("cfg.a");
    Category& b = Category::getInstance("cfg.b");
    EXPECT_EQ(Priority::DEBUG, a.getPriority());
    EXPECT_FALSE(a.getAdditivity());
    EXPECT_EQ(Priority::ERROR, b.getPriority());
    EXPECT_TRUE(b.getAdditivity());
    auto* roll = dynamic_cast<log4cpp::RollingFileAppender*>(a.getAppender("ROLL"));
    ASSERT_NE(nullptr, roll);
    EXPECT_EQ(4u, roll->getMaxBackupIndex());
    EXPECT_EQ(1000000u, roll->getMaxFileSize());
    EXPECT_EQ(Priority::INFO, roll->getThreshold());

    // cfg.a at DEBUG lets this event through, but ROLL's INFO threshold drops it, and cfg.a is not
    // additive, so MAIN never sees it.
    a.debug("a-debug"); // below ROLL's threshold
    a.info("a-info");
    // cfg.b's own ERROR drops the warning; its error climbs to the root's MAIN appender.
    b.warn("b-warn"); // below cfg.b's priority
    b.error("b-error");
    Category::getInstance("cfg.c").warn("c-warn");
    // cfg.c has no entry and inherits WARN from the root, so only its warning is written.
    Category::getInstance("cfg.c").info("c-info");
    // Appenders are shut down before the files are read back.
    Category::shutdown();

    EXPECT_EQ("ERROR cfg.b b-error\nWARN cfg.c c-warn\n", withoutCR(readFile(dir_ / "main.log")));
    EXPECT_EQ("INFO    : a-info\n", withoutCR(readFile(dir_ / "roll.log")));
}

TEST_F(SharedConfig, SubstitutesEnvironmentAndEarlierProperties)
{
    std::string logFile = pathText(dir_ / "subst.log");
    // ${rootCategory} takes the earlier rootCategory value "INFO, A", and an unset environment
    // variable becomes empty text, giving "[INFO, A][]".
    std::string text =
        "log4cpp.rootCategory=INFO, A\n"
        "log4cpp.appender.A=FileAppender\n"
        "log4cpp.appender.A.fileName=" +
        logFile +
        "\n"
        "log4cpp.appender.A.layout=PatternLayout\n"
        "log4cpp.appender.A.layout.ConversionPattern=[${rootCategory}][${TAV_SURELY_UNSET_VARIABLE}] %m%n\n";
    log4cpp::PropertyConfigurator::configure(conf(text));
    Category::getRoot().info("x");
    Category::shutdown();
    EXPECT_EQ("[INFO, A][] x\n", withoutCR(readFile(dir_ / "subst.log")));
}

TEST_F(SharedConfig, FailuresNameTheirCause)
{
    // Each broken configuration is paired with the exact message it must raise: missing root, bad
    // level, missing layout, unknown appender or layout type, an undefined appender, a layout for
    // an undeclared appender, and a bad threshold.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"log4cpp.category.x=INFO\n", "Unable to find category: rootCategory"},
        {"log4cpp.rootCategory=FOO\n", "unknown priority name: 'FOO' for category 'rootCategory'"},
        {"log4cpp.rootCategory=INFO, A\nlog4cpp.appender.A=ConsoleAppender\n",
         "Missing layout property for appender 'A'"},
        {"log4cpp.rootCategory=INFO, A\nlog4cpp.appender.A=Foo\n", "Appender 'A' has unknown type 'Foo'"},
        {"log4cpp.rootCategory=INFO, A\nlog4cpp.appender.A=ConsoleAppender\nlog4cpp.appender.A.layout=Foo\n",
         "Unknown layout type 'Foo' for appender 'A'"},
        {"log4cpp.rootCategory=INFO, B\n", "Appender 'B' not found for category 'rootCategory'"},
        {"log4cpp.rootCategory=INFO\nlog4cpp.appender.A.layout=BasicLayout\n",
         "partial appender definition : appender.A.layout"},
        {"log4cpp.rootCategory=INFO, A\nlog4cpp.appender.A=ConsoleAppender\n"
         "log4cpp.appender.A.layout=BasicLayout\nlog4cpp.appender.A.threshold=XX\n",
         "unknown priority name: 'XX' for threshold of appender 'A'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message, failure(c.text)) << c.text;
    }
    // After all eight failures the root still has INFO, the level the test found it at.
    EXPECT_EQ(Priority::INFO, Category::getRoot().getPriority());
}

TEST_F(SharedConfig, AMissingFileIsAConfigureFailure)
{
    std::string missing = pathText(dir_ / "missing.properties");
    try {
        log4cpp::PropertyConfigurator::configure(missing);
        ADD_FAILURE() << "no exception";
    } catch (const log4cpp::ConfigureFailure& e) {
        // A missing file raises ConfigureFailure with its path in the message, not some other
        // exception.
        EXPECT_EQ("File " + missing + " does not exist", std::string(e.what()));
    }
}

} // namespace
