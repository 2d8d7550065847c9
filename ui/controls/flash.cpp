/*
 * Hosts the Shockwave Flash ActiveX object inside CActiveXUI and also serves as that object's
 * event sink. CreateControl lets the base create the object, then fetches its IShockwaveFlash
 * pointer and connects this object as the events dispatch sink. ReleaseControl disconnects the
 * sink and drops that pointer. Events arrive through Invoke, which checks the argument count and
 * types, copies any string arguments and passes them to the callback set through
 * SetFlashHostCallback, if there is one. The destructor releases the callback, then runs this
 * class's ReleaseControl before the base's.
 */
#include "ui/controls/flash.h"

#include "ui/controls/web_browser.h"

#include <ocidl.h>

#include <cwchar>
#include <string>

namespace SkinUI
{

// The class ID is what the constructor stores in clsid so that the base creates this object; the
// two interface IDs are used to query the object and to connect the events sink.
const CLSID kClsidShockwaveFlash = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID kIidShockwaveFlash = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID kDiidShockwaveFlashEvents = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace
{

// Dispatch IDs that Invoke switches on; each one maps to one callback method, and any other ID is
// accepted and ignored.
constexpr DISPID kFsCommand = 150;
constexpr DISPID kFlashCall = 197;
constexpr DISPID kOnProgress = 1958;
constexpr DISPID kOnReadyStateChange = -609;

// A long from a VARIANT by value or by reference.
long LongOf(const VARIANT& v)
{
    // A by-reference VT_I4 is read directly, and a null pointer gives 0. Anything else is
    // converted to VT_I4, and a failed conversion gives 0. For example, a VT_BSTR "42" gives 42
    // and a VT_BSTR "abc" gives 0.
    if (v.vt == (VT_I4 | VT_BYREF))
        return v.plVal != nullptr ? *v.plVal : 0;
    VARIANT converted;
    ::VariantInit(&converted);
    long value = 0;
    // VariantChangeType takes a non-const source, but it only reads it here because the
    // destination is a separate VARIANT.
    if (SUCCEEDED(::VariantChangeType(&converted, const_cast<VARIANT*>(&v), 0, VT_I4)))
        value = converted.lVal;
    ::VariantClear(&converted);
    return value;
}

} // namespace

CFlashUI::CFlashUI()
{
    clsid = kClsidShockwaveFlash;
}

CFlashUI::~CFlashUI()
{
    // SetFlashHostCallback takes no reference, so this single Release is the only one the control
    // makes.
    if (callback != nullptr)
        callback->Release();
    // The sink is disconnected and flash is released while the base still holds the control,
    // before the base's own release runs.
    CFlashUI::ReleaseControl();
    CActiveXUI::ReleaseControl();
}

const wchar_t* CFlashUI::GetClass() const
{
    return L"Flash";
}

void* CFlashUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Flash") == 0)
        return this;
    return CActiveXUI::GetInterface(name);
}

void CFlashUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // These two names are dropped here, so the base never receives them.
    if (wcscmp(name, L"homepage") == 0 || wcscmp(name, L"autonavi") == 0)
        return;
    CActiveXUI::SetAttribute(name, value);
}

bool CFlashUI::CreateControl()
{
    if (!CActiveXUI::CreateControl())
        return false;
    // If flash stays null, RegisterEventSink returns S_FALSE and no events are connected, but
    // CreateControl still reports success.
    GetControl(kIidShockwaveFlash, reinterpret_cast<void**>(&flash));
    RegisterEventSink(true);
    return true;
}

void CFlashUI::ReleaseControl()
{
    // The sink is disconnected first, while flash is still set, because the connection is made
    // through it.
    RegisterEventSink(false);
    if (flash != nullptr) {
        flash->Release();
        flash = nullptr;
    }
}

HRESULT CFlashUI::RegisterEventSink(bool advise)
{
    if (flash == nullptr)
        return S_FALSE;
    // The sink is this object seen as IDispatch, which is the same pointer QueryInterface hands
    // out.
    return ConnectEventSink(flash, kDiidShockwaveFlashEvents, static_cast<IDispatch*>(this), eventCookie, advise);
}

STDMETHODIMP CFlashUI::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Only IUnknown, IDispatch and the events interface are answered, all with one IDispatch
    // pointer. The UI bases are not reachable through COM.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != kDiidShockwaveFlashEvents)
        return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CFlashUI::AddRef()
{
    // refCount only counts; when it reaches 0, nothing happens.
    return static_cast<ULONG>(::InterlockedIncrement(&refCount));
}

STDMETHODIMP_(ULONG) CFlashUI::Release()
{
    return static_cast<ULONG>(::InterlockedDecrement(&refCount));
}

// Type info and name lookup are unsupported, so the source must call Invoke by DISPID.
STDMETHODIMP CFlashUI::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CFlashUI::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CFlashUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CFlashUI::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    // A null params or a null argument array counts as zero arguments, so every case that reads
    // rgvarg rejects it first.
    const UINT count = params != nullptr && params->rgvarg != nullptr ? params->cArgs : 0;
    switch (id) {
    case kFsCommand: {
        if (count != 2)
            return DISP_E_BADPARAMCOUNT;
        // Stored in reverse: the command is the last one.
        const VARIANT& command = params->rgvarg[1];
        const VARIANT& args = params->rgvarg[0];
        if (command.vt != VT_BSTR || args.vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        if (callback == nullptr)
            return S_OK;
        // The callback gets its own copies, and they are freed right after the call, so it must
        // copy anything it wants to keep.
        BSTR commandCopy = ::SysAllocString(command.bstrVal);
        BSTR argsCopy = ::SysAllocString(args.bstrVal);
        const HRESULT result = callback->FSCommand(commandCopy, argsCopy);
        ::SysFreeString(commandCopy);
        ::SysFreeString(argsCopy);
        return result;
    }
    case kFlashCall: {
        if (count != 1 || params->rgvarg[0].vt != VT_BSTR)
            return E_INVALIDARG;
        if (callback == nullptr)
            return S_OK;
        BSTR request = ::SysAllocString(params->rgvarg[0].bstrVal);
        const HRESULT result = callback->FlashCall(request);
        ::SysFreeString(request);
        return result;
    }
    case kOnProgress:
        if (count < 1)
            return DISP_E_BADPARAMCOUNT;
        // Index count - 1 is the first argument passed, because rgvarg is stored in reverse order;
        // any extra arguments are ignored.
        return callback != nullptr ? callback->OnProgress(LongOf(params->rgvarg[count - 1])) : S_OK;
    case kOnReadyStateChange:
        if (count < 1)
            return DISP_E_BADPARAMCOUNT;
        return callback != nullptr ? callback->OnReadyStateChange(LongOf(params->rgvarg[count - 1])) : S_OK;
    // Unknown events are acknowledged with S_OK.
    default: return S_OK;
    }
}

LRESULT CFlashUI::TranslateAccelerator(MSG* msg)
{
    return TranslateAcceleratorFor(flash, hostWindow, msg);
}

} // namespace SkinUI
