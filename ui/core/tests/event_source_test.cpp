#include <gtest/gtest.h>

#include "ui/core/control_tree/event_source.h"

#include <string>

using namespace SkinUI;

namespace
{

// Records each call by name and answers as told.
class Listener
{
public:
    Listener(std::string& log, char name, bool answer) : log(log), name(name), answer(answer) {}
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
    Listener a(log, 'a', true), b(log, 'b', false), c(log, 'c', true);
    CEventSource source;
    EXPECT_FALSE(source);
    source += MakeDelegate(&a, &Listener::Hear);
    source += MakeDelegate(&a, &Listener::Hear); // already there
    source += MakeDelegate(&b, &Listener::Hear);
    source += MakeDelegate(&c, &Listener::Hear);
    EXPECT_FALSE(source(nullptr));
    EXPECT_EQ(log, "ab");
    source -= MakeDelegate(&b, &Listener::Hear);
    log.clear();
    EXPECT_TRUE(source(nullptr));
    EXPECT_EQ(log, "ac");
}

TEST(CEventSource, CopiesHoldTheirOwnDelegatesAndAssignmentReplaces)
{
    std::string log;
    Listener a(log, 'a', true), b(log, 'b', true);
    CEventSource source;
    source += MakeDelegate(&a, &Listener::Hear);
    CEventSource copy(source);
    source -= MakeDelegate(&a, &Listener::Hear); // the copy keeps its own
    copy(nullptr);
    EXPECT_EQ(log, "a");

    CEventSource other;
    other += MakeDelegate(&b, &Listener::Hear);
    copy = other;
    CEventSource& same = copy;
    copy = same;
    log.clear();
    copy(nullptr);
    EXPECT_EQ(log, "b");
}

} // namespace
