// NDC lookup: until the first push in any thread, every thread
// gets one shared empty text and no per-thread NDC is created; afterwards
// each thread has its own. The tests run in this order in a process of their
// own, since the first push can never be undone.
#include <gtest/gtest.h>

#include <log4cpp/Category.hh>
#include <log4cpp/NDC.hh>

#include <thread>

#include "log_test_util.h"

using log4cpp::NDC;

namespace
{

const std::string* ndcOfAnotherThread()
{
    const std::string* result = nullptr;
    std::thread([&result] { result = &NDC::get(); }).join();
    return result;
}

TEST(Ndc, BeforeAnyPushEveryThreadSharesOneEmptyText)
{
    const std::string* here = &NDC::get();
    EXPECT_EQ("", *here);
    EXPECT_EQ(here, ndcOfAnotherThread());
    EXPECT_EQ(here, &NDC::get());
}

TEST(Ndc, EventsCarryAnEmptyNdcBeforeAnyPush)
{
    log4cpp::Category& c = log4cpp::Category::getInstance("ndc.before");
    auto* a = new logtest::CaptureAppender("cap");
    c.addAppender(a);
    c.info("x");
    EXPECT_EQ("", a->records().at(0).ndc);
    c.removeAllAppenders();
}

TEST(Ndc, AfterOnePushThreadsHaveTheirOwn)
{
    const std::string* shared = &NDC::get();
    std::thread([] {
        NDC::push("worker");
        EXPECT_EQ("worker", NDC::get());
        NDC::push("inner");
        EXPECT_EQ("worker inner", NDC::get());
        EXPECT_EQ(2u, NDC::getDepth());
        EXPECT_EQ("inner", NDC::pop());
        EXPECT_EQ("worker", NDC::pop());
        EXPECT_EQ("", NDC::pop());
    }).join();
    const std::string* mine = &NDC::get();
    EXPECT_EQ("", *mine);
    EXPECT_NE(shared, mine);
    const std::string* other = ndcOfAnotherThread();
    EXPECT_NE(shared, other);
    EXPECT_NE(mine, other);
}

TEST(Ndc, EventsCarryTheThreadsNdc)
{
    log4cpp::Category& c = log4cpp::Category::getInstance("ndc.after");
    auto* a = new logtest::CaptureAppender("cap");
    c.addAppender(a);
    NDC::push("request 7");
    c.info("x");
    NDC::clear();
    c.info("y");
    auto records = a->records();
    EXPECT_EQ("request 7", records.at(0).ndc);
    EXPECT_EQ("", records.at(1).ndc);
    c.removeAllAppenders();
}

} // namespace
