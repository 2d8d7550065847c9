// On demand (not a test): a call below the category's priority costs only the
// priority test, whatever its format and arguments; an enabled call formats.
#include <benchmark/benchmark.h>

#include <log4cpp/Category.hh>

#include <string>

namespace
{

log4cpp::Category& quietCategory()
{
    log4cpp::Category& c = log4cpp::Category::getInstance("bench.quiet.child");
    log4cpp::Category::getInstance("bench.quiet").setPriority(log4cpp::Priority::INFO);
    return c;
}

void DisabledNarrow(benchmark::State& state)
{
    log4cpp::Category& c = quietCategory();
    std::string big(4000, 'x');
    for (auto _ : state)
        c.debug("%s %d %f", big.c_str(), 42, 3.5);
}
BENCHMARK(DisabledNarrow);

void DisabledWide(benchmark::State& state)
{
    log4cpp::Category& c = quietCategory();
    std::wstring big(4000, L'x');
    for (auto _ : state)
        c.trace(L"%ls %d", big.c_str(), 42);
}
BENCHMARK(DisabledWide);

void EnabledNoAppender(benchmark::State& state)
{
    log4cpp::Category& c = quietCategory();
    std::string big(4000, 'x');
    for (auto _ : state)
        c.info("%s %d %f", big.c_str(), 42, 3.5);
}
BENCHMARK(EnabledNoAppender);

} // namespace
