/*
 * Keeps an owned list of delegate copies and calls them in order with one untyped parameter.
 * Adding skips a delegate equal to one already stored, and removing deletes the first equal one. A
 * call stops at the first delegate that answers false. The destructor sets the running call's
 * flag, so a call whose delegate destroys the source stops without touching it again.
 */
#include "ui/core/control_tree/event_source.h"

namespace SkinUI
{

CEventSource::CEventSource() = default;

CEventSource::CEventSource(const CEventSource& other)
{
    *this = other;
}

CEventSource& CEventSource::operator=(const CEventSource& other)
{
    // Without this guard, self-assignment would delete the delegates before copying them.
    if (&other != this) {
        DeleteAll();
        for (int i = 0; i < other.delegates.GetSize(); ++i)
            delegates.Add(static_cast<CDelegateBase*>(other.delegates[i])->Copy());
    }
    return *this;
}

CEventSource::~CEventSource()
{
    // Tells the running call that its source is gone, so the call stops reading the list.
    if (destroyedDuring)
        *destroyedDuring = true;
    DeleteAll();
}

void CEventSource::DeleteAll()
{
    for (int i = 0; i < delegates.GetSize(); ++i)
        delete static_cast<CDelegateBase*>(delegates[i]);
    delegates.Empty();
}

void CEventSource::operator+=(const CDelegateBase& d)
{
    for (int i = 0; i < delegates.GetSize(); ++i) {
        const CDelegateBase* stored = static_cast<CDelegateBase*>(delegates[i]);
        if (stored && stored->Equals(d))
            return;
    }
    delegates.Add(d.Copy());
}

void CEventSource::operator-=(const CDelegateBase& d)
{
    for (int i = 0; i < delegates.GetSize(); ++i) {
        CDelegateBase* stored = static_cast<CDelegateBase*>(delegates[i]);
        if (stored && stored->Equals(d)) {
            delete stored;
            delegates.Remove(i);
            return;
        }
    }
}

bool CEventSource::operator()(void* param)
{
    // A delegate may add to the list while it runs; walk by index. One that
    // destroys the source ends the call, and every call it runs inside.
    bool destroyed = false;
    // Nested calls each keep their own flag. The outer one is saved and put back, or marked when
    // the source dies inside.
    bool* const outer = destroyedDuring;
    destroyedDuring = &destroyed;
    for (int i = 0; i < delegates.GetSize(); ++i) {
        CDelegateBase* d = static_cast<CDelegateBase*>(delegates[i]);
        // An empty slot counts as an answer to go on.
        const bool goOn = !d || d->Invoke(param);
        if (destroyed) {
            if (outer)
                *outer = true;
            // The source is already destroyed, so destroyedDuring is left as it is.
            return false;
        }
        if (!goOn) {
            destroyedDuring = outer;
            return false;
        }
    }
    destroyedDuring = outer;
    return true;
}

} // namespace SkinUI
