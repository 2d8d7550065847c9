// A control for the tests: records the events it gets and the attributes it is
// given, can be a tab stop, and sends "click" like a button (a release over it,
// or Activate).
#pragma once

#include "ui/core/control_tree/control.h"
#include "ui/core/paint_manager/paint_manager.h"

#include <string>
#include <vector>

namespace SkinUI
{

class CProbeUI : public CControlUI
{
public:
    CProbeUI() { ++alive; }
    ~CProbeUI() override { --alive; }

    const wchar_t* GetClass() const override { return L"ProbeUI"; }
    UINT GetControlFlags() const override { return tabStop ? CONTROLFLAG_TABSTOP : 0; }

    bool Activate() override
    {
        if (!CControlUI::Activate())
            return false;
        ++activations;
        if (manager)
            manager->SendNotify(this, L"click");
        return true;
    }

    void SetAttribute(const wchar_t* name, const wchar_t* value) override
    {
        attributeLog().push_back(std::wstring(GetName().GetData()) + L"." + name);
        if (wcscmp(name, L"tabstop") == 0)
            tabStop = wcscmp(value, L"true") == 0;
        else
            CControlUI::SetAttribute(name, value);
    }

    void Event(CEventMsg& e) override
    {
        events.push_back(e);
        CControlUI::Event(e);
    }

    void OnEvent(CEventMsg& e) override
    {
        if (e.Type == EVENT_BUTTONUP && ::PtInRect(&itemRect, e.MousePos) && manager) {
            manager->SendNotify(this, L"click");
            return;
        }
        CControlUI::OnEvent(e);
    }

    void Paint(HDC dc, const RECT& paint) override
    {
        RECT meet;
        if (::IntersectRect(&meet, &paint, &itemRect))
            paints.push_back(meet);
        CControlUI::Paint(dc, paint);
    }

    int Count(int type) const
    {
        int n = 0;
        for (const CEventMsg& e : events)
            n += e.Type == type;
        return n;
    }
    std::vector<int> Types() const
    {
        std::vector<int> t;
        for (const CEventMsg& e : events)
            t.push_back(e.Type);
        return t;
    }

    // Attribute calls of every probe, as "name.key", in order.
    static std::vector<std::wstring>& attributeLog()
    {
        static std::vector<std::wstring> log;
        return log;
    }

    static inline int alive = 0;
    bool tabStop = false;
    int activations = 0;
    std::vector<CEventMsg> events;
    std::vector<RECT> paints;
};

} // namespace SkinUI
