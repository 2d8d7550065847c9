#include <gtest/gtest.h>

#include "ui/core/control_tree/container.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/skin/dialog_builder.h"
#include "ui/core/skin/skin_walk.h"
#include "ui/core/tests/window_test_support.h"

#include <memory>
#include <string>
#include <vector>

using namespace SkinUI;

namespace
{

// A container that logs its attributes like the probes do.
class CProbeBoxUI : public CVerticalLayoutUI
{
public:
    void SetAttribute(const wchar_t* name, const wchar_t* value) override
    {
        CProbeUI::attributeLog().push_back(std::wstring(GetName().GetData()) + L"." + name);
        CVerticalLayoutUI::SetAttribute(name, value);
    }
};

// A container that takes no child.
class CRefusingBoxUI : public CContainerUI
{
public:
    bool Add(CControlUI*) override { return false; }
};

class Tags : public IDialogBuilderCallback
{
public:
    CControlUI* CreateControl(const wchar_t* name) override
    {
        if (wcscmp(name, L"Probe") == 0)
            return new CProbeUI;
        if (wcscmp(name, L"ProbeBox") == 0)
            return new CProbeBoxUI;
        if (wcscmp(name, L"RefusingBox") == 0)
            return new CRefusingBoxUI;
        return nullptr;
    }
};

class DialogBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseTestSkins();
        CProbeUI::attributeLog().clear();
        aliveBefore = CProbeUI::alive;
    }
    CControlUI* Build(const wchar_t* xml)
    {
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml, nullptr, &tags, manager.get());
        if (root)
            manager->AttachRoot(root);
        return root;
    }
    Tags tags;
    std::unique_ptr<CPaintManagerUI> manager = std::make_unique<CPaintManagerUI>();
    int aliveBefore = 0;
};

std::vector<std::wstring> Names(IContainerUI* box)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < box->GetCount(); ++i)
        names.push_back(box->GetItemAt(i)->GetName().GetData());
    return names;
}

IContainerUI* AsContainer(CControlUI* c)
{
    return c ? static_cast<IContainerUI*>(c->GetInterface(L"IContainer")) : nullptr;
}

TEST_F(DialogBuilderTest, DemoSkinBuildsTheExpectedTree)
{
    CControlUI* root = Build(L"demo.xml");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetClass(), L"VerticalLayoutUI");
    EXPECT_EQ(Names(AsContainer(root)),
              (std::vector<std::wstring>{L"caption", L"btnOK", L"second", L"body", L"thrower"}));
    EXPECT_EQ(Names(AsContainer(manager->FindControl(L"body"))), (std::vector<std::wstring>{L"inner"}));
    EXPECT_STREQ(manager->FindControl(L"caption")->GetClass(), L"ControlUI");
    EXPECT_EQ(manager->FindControl(L"inner")->GetParent(), manager->FindControl(L"body"));
    EXPECT_EQ(manager->FindControl(L"root")->GetManager(), manager.get());

    // The default list for "Probe" first, then the element's own attributes.
    EXPECT_EQ(manager->FindControl(L"second")->GetFixedHeight(), 20);
    EXPECT_EQ(manager->FindControl(L"second")->GetBkColor(), 0xFF203040u);
    EXPECT_EQ(manager->FindControl(L"btnOK")->GetFixedHeight(), 40);
    EXPECT_EQ(manager->FindControl(L"btnOK")->GetBkColor(), 0xFF00C000u);
    EXPECT_EQ(manager->FindControl(L"btnOK")->GetShortcut(), L'o');
    EXPECT_EQ(static_cast<CVerticalLayoutUI*>(manager->FindControl(L"body"))->GetSepHeight(), 4);
    // Resources: the font's face, no window attributes without a window.
    EXPECT_STREQ(manager->GetDefaultFontInfo()->faceName.GetData(), L"Arial");
    EXPECT_EQ(manager->GetMinInfo().cx, 0);
}

TEST_F(DialogBuilderTest, ChildAttributesComeBeforeTheParentsAndDefaultsBeforeElementAttributes)
{
    manager->AddDefaultAttributeList(L"Probe", L"tooltip=\"d\"");
    ASSERT_NE(Build(L"<Window><ProbeBox name=\"box\"><Probe name=\"kid\" text=\"k\"/></ProbeBox></Window>"), nullptr);
    // The kid's name is applied after the default list: the default's call logs an empty name.
    EXPECT_EQ(CProbeUI::attributeLog(), (std::vector<std::wstring>{L".tooltip", L".name", L"kid.text", L".name"}));
}

TEST_F(DialogBuilderTest, RefusedAddsAndOrphansAreDeleted)
{
    // A refused add deletes the control; the next child is still tried (and refused).
    CControlUI* root =
        Build(L"<Window><RefusingBox name=\"r\"><Probe name=\"a\"/><Probe name=\"b\"/></RefusingBox></Window>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CProbeUI::alive, aliveBefore);
    EXPECT_EQ(AsContainer(root)->GetCount(), 0);

    // A parent without a container interface ends its level: the child has no owner and goes.
    root = Build(L"<Window><Probe name=\"p\"><Probe name=\"orphan\"/></Probe></Window>");
    ASSERT_NE(root, nullptr);
    PumpFor(0);
    manager.reset(new CPaintManagerUI); // deletes the tree
    EXPECT_EQ(CProbeUI::alive, aliveBefore);

    // Only the first top-level control is answered; the others are deleted at once.
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> first(
        builder.Create(L"<Window><Probe name=\"one\"/><Probe name=\"two\"/></Window>", nullptr, &tags));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), CUIString(L"one"));
    EXPECT_EQ(CProbeUI::alive, aliveBefore + 1);
}

TEST_F(DialogBuilderTest, UnknownTagsSkipTheirSubtree)
{
    CControlUI* root = Build(L"<Window><VerticalLayout><Nothing><Probe name=\"x\"/></Nothing><Control name=\"y\"/>"
                             L"</VerticalLayout></Window>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Names(AsContainer(root)), (std::vector<std::wstring>{L"y"}));
    EXPECT_EQ(CProbeUI::alive, aliveBefore);
}

TEST_F(DialogBuilderTest, IncludesRepeatAndNest)
{
    CControlUI* root = Build(L"<Window><VerticalLayout name=\"list\">"
                             L"<Include source=\"include_twice.xml\" count=\"2\"/>"
                             L"<Include source=\"include_row.xml\"/></VerticalLayout></Window>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Names(AsContainer(root)), std::vector<std::wstring>(5, L"row"));
}

// Skins that would build without end fail like a broken file, with the
// message of the limit they pass and where, and leave no control behind: not
// in the tree being built, not in the parent the caller gave.
TEST_F(DialogBuilderTest, HostileSkinsFailWithTheirLimitAndLeaveNoControl)
{
    // Each starts with a top-level control, which joins a caller's parent before the limit is met.
    std::wstring deep = L"<Window><Probe />", elements = L"<Window><Probe /><VerticalLayout>";
    for (int i = 0; i <= kMaxSkinDepth; ++i)
        deep += L"<ProbeBox><Probe />";
    for (int i = 0; i <= kMaxSkinDepth; ++i)
        deep += L"</ProbeBox>";
    deep += L"</Window>";
    for (int i = 0; i < kMaxSkinElements; ++i)
        elements += L"<Probe />";
    elements += L"</VerticalLayout></Window>";
    struct Case {
        const wchar_t* what;
        std::wstring xml;
        const wchar_t* message;
        const wchar_t* location;
    };
    const Case cases[] = {
        {L"includes itself", L"self_include.xml", L"Include nested too deep", L"self_include.xml"},
        {L"a count of 2^31 - 1",
         L"<Window><Probe /><VerticalLayout><Include source=\"include_row.xml\" count=\"2147483647\" />"
         L"</VerticalLayout></Window>",
         L"Too many includes", L"include_row.xml"},
        {L"nested one level too deep", deep, L"Skin nested too deep", L"Probe"},
        {L"more elements than one build makes", elements, L"Too many elements in skin", L"Probe"},
    };
    CVerticalLayoutUI callerParent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(c.xml.c_str(), nullptr, &tags, manager.get()), nullptr);
        wchar_t message[100] = {}, location[100] = {};
        builder.GetLastErrorMessage(message, 99);
        builder.GetLastErrorLocation(location, 99);
        EXPECT_STREQ(message, c.message);
        EXPECT_STREQ(location, c.location);
        EXPECT_EQ(CProbeUI::alive, aliveBefore);
        // Under a parent of the caller's: what joined it is taken back.
        CDialogBuilder under;
        EXPECT_EQ(under.Create(c.xml.c_str(), nullptr, &tags, nullptr, &callerParent), nullptr);
        EXPECT_EQ(callerParent.GetCount(), 0);
        EXPECT_EQ(CProbeUI::alive, aliveBefore);
    }

    // The deepest skin the builder takes is built whole: its probe is level 64.
    std::wstring deepest = L"<Window>";
    for (int i = 1; i < kMaxSkinDepth; ++i)
        deepest += L"<ProbeBox>";
    deepest += L"<Probe name=\"bottom\" />";
    for (int i = 1; i < kMaxSkinDepth; ++i)
        deepest += L"</ProbeBox>";
    deepest += L"</Window>";
    ASSERT_NE(Build(deepest.c_str()), nullptr);
    EXPECT_NE(manager->FindControl(L"bottom"), nullptr);
}

TEST_F(DialogBuilderTest, BrokenSkinAnswersNullWithTheParsersMessage)
{
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(L"broken.xml", nullptr, &tags, manager.get()), nullptr);
    wchar_t message[100] = {};
    builder.GetLastErrorMessage(message, 99);
    EXPECT_STREQ(message, L"Error while parsing attribute string");
    EXPECT_EQ(CDialogBuilder().Create(L"no-such-file.xml", nullptr, &tags), nullptr);
}

} // namespace
