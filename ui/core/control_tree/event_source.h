// Callback lists of the controls: a delegate binds a function (or an object's
// member function) taking one untyped parameter; an event source calls its
// delegates in order until one answers false.
#pragma once

#include "ui/core/types/ui_containers.h"

#include <cstring>

namespace SkinUI
{

class CDelegateBase
{
public:
    CDelegateBase(void* object, void* function) : object(object), function(function) {}
    CDelegateBase(const CDelegateBase& other) = default;
    CDelegateBase& operator=(const CDelegateBase& other) = default;
    virtual ~CDelegateBase() {}
    virtual CDelegateBase* Copy() const = 0;
    virtual bool Invoke(void* param) = 0;

    bool Equals(const CDelegateBase& other) const { return object == other.object && function == other.function; }
    bool operator()(void* param) { return Invoke(param); }

protected:
    void* GetObject() const { return object; }
    void* GetFunction() const { return function; }

private:
    void* object;
    void* function;
};

// A plain function: bool f(void* param).
class CDelegateStatic : public CDelegateBase
{
public:
    using Fn = bool (*)(void*);
    explicit CDelegateStatic(Fn fn) : CDelegateBase(nullptr, reinterpret_cast<void*>(fn)) {}
    CDelegateBase* Copy() const override { return new CDelegateStatic(*this); }
    bool Invoke(void* param) override { return reinterpret_cast<Fn>(GetFunction())(param); }
};

// A member function of T: bool (T::*)(void* param), bound to one object.
template <class T> class CDelegate : public CDelegateBase
{
public:
    using Fn = bool (T::*)(void*);
    CDelegate(T* obj, Fn fn) : CDelegateBase(obj, Identity(fn)), fn(fn) {}
    CDelegateBase* Copy() const override { return new CDelegate(*this); }
    bool Invoke(void* param) override { return (static_cast<T*>(GetObject())->*fn)(param); }

private:
    // The first word of a member pointer tells two functions apart well enough
    // to keep one object's handler from being added twice.
    static void* Identity(Fn f)
    {
        void* id = nullptr;
        std::memcpy(&id, &f, sizeof id < sizeof f ? sizeof id : sizeof f);
        return id;
    }
    Fn fn;
};

template <class T> CDelegate<T> MakeDelegate(T* obj, bool (T::*fn)(void*))
{
    return CDelegate<T>(obj, fn);
}
inline CDelegateStatic MakeDelegate(bool (*fn)(void*))
{
    return CDelegateStatic(fn);
}

class CEventSource
{
public:
    CEventSource();
    // A copy holds copies of the other's delegates (bound to the same objects).
    CEventSource(const CEventSource& other);
    // Replaces the delegates with copies of the other's.
    CEventSource& operator=(const CEventSource& other);
    ~CEventSource();

    explicit operator bool() const { return delegates.GetSize() > 0; }
    // An equal delegate already stored is not added again.
    void operator+=(const CDelegateBase& d);
    void operator+=(bool (*fn)(void*)) { *this += CDelegateStatic(fn); }
    // Removes the stored delegate equal to d.
    void operator-=(const CDelegateBase& d);
    // Calls the delegates in order; the first that answers false ends the call
    // with false. So does a delegate that destroys the source (one that deletes
    // the control holding it).
    bool operator()(void* param);

private:
    void DeleteAll();

    CStdPtrArray delegates;          // CDelegateBase*, owned
    bool* destroyedDuring = nullptr; // the running call's flag, set by the destructor
};

} // namespace SkinUI
