/*
 * Keeps filters in a singly linked chain in which each filter owns its successor: the destructor
 * and setChainedFilter delete the one they drop. decide asks each filter in turn and stops at the
 * first answer other than NEUTRAL.
 */
#include <log4cpp/Filter.hh>

namespace log4cpp
{

Filter::Filter() : _chainedFilter(nullptr) {}

Filter::~Filter()
{
    delete _chainedFilter;
}

void Filter::setChainedFilter(Filter* filter)
{
    // Setting the current successor again does nothing, so it is not deleted while still linked.
    if (filter != _chainedFilter) {
        delete _chainedFilter;
        _chainedFilter = filter;
    }
}

Filter* Filter::getChainedFilter()
{
    return _chainedFilter;
}

Filter* Filter::getEndOfChain()
{
    Filter* end = this;
    while (end->getChainedFilter() != nullptr) {
        end = end->getChainedFilter();
    }
    return end;
}

void Filter::appendChainedFilter(Filter* filter)
{
    getEndOfChain()->setChainedFilter(filter);
}

Filter::Decision Filter::decide(const LoggingEvent& event)
{
    Decision decision = _decide(event);
    if (decision == NEUTRAL && getChainedFilter() != nullptr) {
        decision = getChainedFilter()->decide(event);
    }
    return decision;
}

} // namespace log4cpp
