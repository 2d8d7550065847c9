// The capture library's class exports called through GetProcAddress, as a
// program that imported them would call them. Objects are made by the
// library's code and looked at through this program's copy of the headers.
#include "ui/controls/tree_view.h"
#include "ui/core/types/ui_containers.h"
#include "ui/core/types/ui_geometry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <new>

using namespace SkinUI;

namespace
{

#ifdef __i386__
#define TAV_THISCALL __thiscall
#else
#define TAV_THISCALL
#endif

using Construct = void(TAV_THISCALL*)(void* object);
template <class T> using Assign = T&(TAV_THISCALL*)(T* self, const T& other);

class CaptureExports : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { library = ::LoadLibraryW(TAV_SCREENSHOT_DLL); }
    template <class Fn> static Fn Export(const char* name)
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
    }
    static HMODULE library;
};

HMODULE CaptureExports::library = nullptr;

TEST_F(CaptureExports, StartScreenShotIsOrdinalOne)
{
    ASSERT_NE(library, nullptr);
    EXPECT_NE(::GetProcAddress(library, "startScreenShot"), nullptr);
    EXPECT_EQ(::GetProcAddress(library, MAKEINTRESOURCEA(1)), ::GetProcAddress(library, "startScreenShot"));
}

TEST_F(CaptureExports, ClosuresConstructWithTheDefaultArguments)
{
    auto makeMap = Export<Construct>("_ZN6SkinUI16CStdStringPtrMapC1Ev");
    ASSERT_NE(makeMap, nullptr);
    alignas(CStdStringPtrMap) unsigned char storage[sizeof(CStdStringPtrMap)];
    makeMap(storage);
    auto* map = std::launder(reinterpret_cast<CStdStringPtrMap*>(storage));
    EXPECT_EQ(map->GetBucketCount(), 83);
    EXPECT_EQ(map->GetSize(), 0);
    map->~CStdStringPtrMap();

    // A node without a parent node: its row and parts, through the exported getters.
    auto makeNode = Export<Construct>("_ZN6SkinUI11CTreeNodeUIC1Ev");
    using Getter = CHorizontalLayoutUI*(TAV_THISCALL*)(const CTreeNodeUI*);
    auto getRow = Export<Getter>("_ZNK6SkinUI11CTreeNodeUI21GetTreeNodeHoriznotalEv");
    ASSERT_NE(makeNode, nullptr);
    ASSERT_NE(getRow, nullptr);
    void* block = ::operator new(sizeof(CTreeNodeUI));
    makeNode(block);
    auto* node = static_cast<CTreeNodeUI*>(block);
    EXPECT_STREQ(node->GetClass(), L"TreeNodeUI");
    EXPECT_EQ(node->GetOwnerNode(), nullptr);
    CHorizontalLayoutUI* row = getRow(node);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCount(), 4);
    delete node; // the library's own deleting destructor, through its virtual table
}

TEST_F(CaptureExports, AssignmentsCopyAndReplace)
{
    auto assignPoint = Export<Assign<CPoint>>("_ZN6SkinUI6CPointaSERKS0_");
    ASSERT_NE(assignPoint, nullptr);
    CPoint to(1, 2);
    const CPoint from(30, -40);
    EXPECT_EQ(&assignPoint(&to, from), &to);
    EXPECT_EQ(to.x, 30);
    EXPECT_EQ(to.y, -40);

    auto assignArray = Export<Assign<CStdPtrArray>>("_ZN6SkinUI12CStdPtrArrayaSERKS0_");
    ASSERT_NE(assignArray, nullptr);
    int a = 0, b = 0, c = 0;
    CStdPtrArray target;
    target.Add(&a);
    target.Add(&b);
    CStdPtrArray source;
    source.Add(&c);
    assignArray(&target, source);
    ASSERT_EQ(target.GetSize(), 1);
    EXPECT_EQ(target[0], &c);
}

} // namespace
