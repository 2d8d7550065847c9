/*
 * Tests CEventSource with delegates made by MakeDelegate on a listener that records its name and
 * answers a set value. It checks that calls run in order and stop at the first false answer, that
 * adding a delegate twice keeps one, and that removal drops it. It also checks that a copy keeps
 * its own list, and that assignment, self-assignment included, replaces it.
 */
#include <gtest/gtest.h>

#include "ui/core/control_tree/event_source.h"

#include <string>

using namespace SkinUI;

namespace
{

// Records each call by name and answers as told.
class RecordingListener
{
public:
    // Every listener appends to the one shared log, so the log shows the call order across
    // listeners.
    RecordingListener(std::string& log, char name, bool answer) : log(log), name(name), answer(answer) {}
    bool Hear(void*)
    {
        log += name;
        return answer;
    }

private:
    std::string& log;
    char name;
    bool answer;
};

TEST(CEventSource, CallsInOrderUntilOneAnswersFalse)
{
    std::string log;
    RecordingListener a(log, 'a', true), b(log, 'b', false), c(log, 'c', true);
    CEventSource source;
    // A source with no delegates converts to false.
    EXPECT_FALSE(source);
    source += MakeDelegate(&a, &RecordingListener::Hear);
    source += MakeDelegate(&a, &RecordingListener::Hear); // already there
    source += MakeDelegate(&b, &RecordingListener::Hear);
    source += MakeDelegate(&c, &RecordingListener::Hear);
    // b answers false, so c is never called and the source answers false.
    EXPECT_FALSE(source(nullptr));
    EXPECT_EQ(log, "ab");
    source -= MakeDelegate(&b, &RecordingListener::Hear);
    log.clear();
    // With b removed, a and c both answer true, and so does the source.
    EXPECT_TRUE(source(nullptr));
    EXPECT_EQ(log, "ac");
}

TEST(CEventSource, CopiesHoldTheirOwnDelegatesAndAssignmentReplaces)
{
    std::string log;
    RecordingListener a(log, 'a', true), b(log, 'b', true);
    CEventSource source;
    source += MakeDelegate(&a, &RecordingListener::Hear);
    CEventSource copy(source);
    source -= MakeDelegate(&a, &RecordingListener::Hear); // the copy keeps its own
    copy(nullptr);
    EXPECT_EQ(log, "a");

    CEventSource other;
    other += MakeDelegate(&b, &RecordingListener::Hear);
    // Assignment replaces the copy's a with other's b.
    copy = other;
    CEventSource& same = copy;
    // Self-assignment through a reference must leave b in place.
    copy = same;
    log.clear();
    copy(nullptr);
    EXPECT_EQ(log, "b");
}

} // namespace
