// The paint manager's life, its control registry and notifications.
#include "ui/core/paint_manager/paint_manager.h"

#include "ui/core/control_tree/control.h"
#include "ui/core/drawing/gdiplus_session.h"
#include "ui/core/paint_manager/pointer_lists.h"

#include <commctrl.h>

namespace SkinUI
{

// Managers are kept process-wide; the destructor takes this manager out of the list.
CStdPtrArray CPaintManagerUI::s_managers;
HPEN CPaintManagerUI::s_borderPen = nullptr;

namespace
{

// Process-wide set-up done by the first manager: the dirty-rectangle pen, the
// common controls (tool tips) and msimg32 for the render engine's blending.
void InitProcessOnce(HPEN& borderPen)
{
    // The pen doubles as the done-once flag, so if CreatePen fails the set-up runs again for the
    // next manager.
    if (borderPen)
        return;
    borderPen = ::CreatePen(PS_SOLID, 1, RGB(220, 0, 0));
    ::InitCommonControls();
    ::LoadLibraryW(L"msimg32.dll");
}

// What FindControlsByClass passes through the tree walk's void* to FindCallbackByClass: where to
// add matches and the class to match.
struct ClassSearch {
    CStdPtrArray* results;
    const wchar_t* className;
};

} // namespace

CPaintManagerUI::CPaintManagerUI()
{
    InitProcessOnce(s_borderPen);
    // Paired with the GdiplusSession::Release that ends the destructor.
    GdiplusSession::Acquire();
}

CPaintManagerUI::~CPaintManagerUI()
{
    // Queued work first, so that nothing queued points into the tree when it goes.
    DeleteQueuedControls();
    for (int i = 0; i < asyncNotifications.GetSize(); ++i)
        delete static_cast<CNotifyMsg*>(asyncNotifications[i]);
    asyncNotifications.Empty();
    // Cleared before the tree goes, so the controls that forget themselves as they are deleted
    // find no entry to remove.
    nameMap.RemoveAll();
    delete root;
    root = nullptr;
    RemoveAllOptionGroups();
    RemoveAllTimers();
    if (toolTipWindow) {
        ::DestroyWindow(toolTipWindow);
        toolTipWindow = nullptr;
    }
    ReleaseOffscreen();
    ReleaseLayered();
    if (paintDC)
        ::ReleaseDC(window, paintDC);
    paintDC = nullptr;
    // Taken out of the process-wide list only after everything of this manager is released.
    RemoveFirst(s_managers, this);
    GdiplusSession::Release();
}

CControlUI* CPaintManagerUI::GetRoot() const
{
    return root;
}

bool CPaintManagerUI::AttachRoot(CControlUI* control)
{
    // The focus is dropped while the old tree is still attached, and the input pointers into it
    // are cleared.
    SetFocus(nullptr);
    keyPress = hover = click = nullptr;
    if (root && root != control) {
        postPaintControls.Empty();
        // The name map names the attached tree: the old one's names go with it,
        // or the new tree's alike names would never be registered.
        nameMap.RemoveAll();
        // The old root is not deleted here: it is detached now and deleted later from the deletion
        // queue, after the posted WM_APP + 1 message.
        QueueForDeletion(root);
    }
    root = control;
    // These flags make the next paint lay the new tree out and give it the focus.
    firstLayout = true;
    layoutNeeded = true;
    focusNeeded = true;
    // A null control leaves the manager with no root and answers false.
    return InitControls(control, nullptr);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent)
{
    if (!control)
        return false;
    // Without a parent given, the control keeps its own parent.
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    // The callback never returns a control, so every control of the subtree is visited and has its
    // name registered.
    control->FindControl(FindCallbackRegisterName, this, FIND_ALL);
    return true;
}

void CPaintManagerUI::ForgetControl(CControlUI* control)
{
    // Every pointer to the control this manager keeps goes: the control is
    // being deleted (or has left this manager), and a later message, paint,
    // timer or notification must not reach it.
    if (control == keyPress)
        keyPress = nullptr;
    if (control == hover)
        hover = nullptr;
    if (control == click)
        click = nullptr;
    if (control == focus)
        focus = nullptr;
    KillTimers(control);
    // Only an entry that maps to this very control is removed; another control registered under
    // the same name keeps its entry.
    const CUIString name = control->GetName();
    if (!name.IsEmpty() && nameMap.Find(name, false) == control)
        nameMap.Remove(name);
    // Queued notifications from the control stay queued and are later delivered with no sender.
    for (int i = 0; i < asyncNotifications.GetSize(); ++i) {
        CNotifyMsg* msg = static_cast<CNotifyMsg*>(asyncNotifications[i]);
        if (msg->Sender == control)
            msg->Sender = nullptr;
    }
    RemoveEvery(postPaintControls, control);
    RemoveEvery(classSearchResults, control);
    // A queued control deleted before its turn must leave the queue, or DeleteQueuedControls would
    // delete it a second time.
    RemoveEvery(deletionQueue, control); // deleted before its turn
    // Walked from the end because RemoveOptionGroup removes a group that becomes empty, which
    // shifts the later entries.
    for (int i = optionGroups.GetSize() - 1; i >= 0; --i) {
        if (const wchar_t* group = optionGroups.GetAt(i))
            RemoveOptionGroup(CUIString(group), control);
    }
}

void CPaintManagerUI::DeleteQueuedControls()
{
    // Taken off the queue first: a control being deleted forgets itself, and
    // one deleted out of turn leaves it.
    while (!deletionQueue.IsEmpty()) {
        CControlUI* control = static_cast<CControlUI*>(deletionQueue[0]);
        deletionQueue.Remove(0);
        delete control;
    }
}

void CPaintManagerUI::QueueForDeletion(CControlUI* control)
{
    control->SetManager(this, nullptr, false);
    deletionQueue.Add(control);
    // With no window nothing is posted, and the control waits for the next DeleteQueuedControls,
    // which the destructor runs at the latest.
    if (window)
        ::PostMessageW(window, WM_APP + 1, 0, 0);
}

CControlUI* CPaintManagerUI::FindControl(const wchar_t* name) const
{
    return static_cast<CControlUI*>(const_cast<CStdStringPtrMap&>(nameMap).Find(name, true));
}

CStdPtrArray* CPaintManagerUI::FindControlsByClass(CControlUI* parent, const wchar_t* className)
{
    // A null parent searches from the root; each search empties and refills the one results array,
    // so a pointer returned earlier sees the new results.
    if (!parent)
        parent = root;
    classSearchResults.Empty();
    if (parent) {
        ClassSearch search{&classSearchResults, className};
        parent->FindControl(FindCallbackByClass, &search, FIND_ALL);
    }
    return &classSearchResults;
}

CStdPtrArray* CPaintManagerUI::GetClassSearchResults()
{
    return &classSearchResults;
}

void CPaintManagerUI::SetUsesVirtualWindows(bool use)
{
    usesVirtualWindows = use;
}

bool CPaintManagerUI::UsesVirtualWindows() const
{
    return usesVirtualWindows;
}

bool CPaintManagerUI::AddOptionGroup(const wchar_t* group, CControlUI* control)
{
    // A control already in the group is refused with false; a new group is created for its first
    // member.
    if (CStdPtrArray* members = GetOptionGroup(group)) {
        if (members->Find(control) >= 0)
            return false;
        members->Add(control);
        return true;
    }
    CStdPtrArray* members = new CStdPtrArray(6);
    members->Add(control);
    optionGroups.Insert(group, members);
    return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(const wchar_t* group)
{
    return static_cast<CStdPtrArray*>(optionGroups.Find(group, true));
}

void CPaintManagerUI::RemoveOptionGroup(const wchar_t* group, CControlUI* control)
{
    CStdPtrArray* members = GetOptionGroup(group);
    if (!members)
        return;
    RemoveFirst(*members, control);
    // An emptied group is deleted and removed, so GetOptionGroup then answers null for it.
    if (members->IsEmpty()) {
        delete members;
        optionGroups.Remove(group);
    }
}

void CPaintManagerUI::RemoveAllOptionGroups()
{
    // The member arrays are deleted before the map is cleared; a slot with no key is skipped.
    for (int i = 0; i < optionGroups.GetSize(); ++i) {
        if (const wchar_t* key = optionGroups.GetAt(i))
            delete static_cast<CStdPtrArray*>(optionGroups.Find(key, false));
    }
    optionGroups.RemoveAll();
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier)
{
    return notifiers.Add(notifier);
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier)
{
    return RemoveFirst(notifiers, notifier);
}

void CPaintManagerUI::SendNotify(CControlUI* control, const wchar_t* type, WPARAM wParam, LPARAM lParam, bool async)
{
    CNotifyMsg msg;
    msg.Sender = control;
    msg.Type = type;
    msg.WParam = wParam;
    msg.LParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(CNotifyMsg& msg, bool async)
{
    // The mouse position and time are stamped when the notification is sent, so a queued one keeps
    // the values it had when sent.
    msg.MousePos = lastMousePos;
    msg.Timestamp = ::GetTickCount();
    if (usesVirtualWindows && msg.Sender)
        msg.VirtualWindow = msg.Sender->GetVirtualWindow();
    if (!async) {
        DeliverNotify(msg);
        return;
    }
    // An async notification is copied onto the heap, then delivered and deleted by
    // DeliverQueuedNotifications.
    CNotifyMsg* queued = new CNotifyMsg;
    queued->Type = msg.Type;
    queued->Sender = msg.Sender;
    queued->WParam = msg.WParam;
    queued->LParam = msg.LParam;
    queued->MousePos = msg.MousePos;
    queued->Timestamp = msg.Timestamp;
    asyncNotifications.Add(queued);
}

void CPaintManagerUI::DeliverNotify(CNotifyMsg& msg)
{
    // A listener may delete the sender: the later ones then get no sender.
    DeletionWatch sender(msg.Sender);
    // The sender's own handlers hear the notification before the manager's notifiers.
    if (msg.Sender && msg.Sender->OnNotifyHandlers)
        msg.Sender->OnNotifyHandlers(&msg);
    // A listener may add or remove listeners; walk by index.
    for (int i = 0; i < notifiers.GetSize(); ++i) {
        // Checked before each listener, so a sender deleted by one listener reaches the following
        // ones as null.
        if (sender.Deleted())
            msg.Sender = nullptr;
        static_cast<INotifyUI*>(notifiers[i])->Notify(msg);
    }
}

void CPaintManagerUI::DeliverQueuedNotifications()
{
    // Taken off the queue before delivery; notifications queued during delivery are appended and
    // delivered by this same loop.
    while (!asyncNotifications.IsEmpty()) {
        CNotifyMsg* msg = static_cast<CNotifyMsg*>(asyncNotifications[0]);
        asyncNotifications.Remove(0);
        DeliverNotify(*msg);
        delete msg;
    }
}

CControlUI* CPaintManagerUI::FindCallbackRegisterName(CControlUI* control, void* data)
{
    CPaintManagerUI* self = static_cast<CPaintManagerUI*>(data);
    const CUIString name = control->GetName();
    // The first control registered under a name keeps it; for example, two buttons both named "ok"
    // leave FindControl(L"ok") answering the first one visited.
    if (!name.IsEmpty() && !self->nameMap.Find(name, true))
        self->nameMap.Insert(name, control);
    return nullptr;
}

CControlUI* CPaintManagerUI::FindCallbackByClass(CControlUI* control, void* data)
{
    ClassSearch* search = static_cast<ClassSearch*>(data);
    // The class name "*" matches every control.
    if (wcscmp(search->className, L"*") == 0 || wcscmp(control->GetClass(), search->className) == 0)
        search->results->Add(control);
    return nullptr;
}

CControlUI* CPaintManagerUI::FindCallbackNeedsUpdate(CControlUI* control, void*)
{
    // Answers the control itself when it needs an update, and null otherwise.
    return control->IsUpdateNeeded() ? control : nullptr;
}

} // namespace SkinUI
