#include "ui/core/types/ui_containers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using SkinUI::CStdPtrArray;
using SkinUI::CStdStringPtrMap;
using SkinUI::CStdValArray;

namespace
{

// The integer only becomes a pointer value and is never dereferenced. The containers store and
// compare it, so 1, 2, 3 work as distinct, recognisable entries.
void* ptr(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

// Reads indices 0 to GetSize()-1 only, so spare capacity reported by GetAllocated never shows up
// in the result.
std::vector<intptr_t> contents(const CStdPtrArray& a)
{
    std::vector<intptr_t> out;
    for (int i = 0; i < a.GetSize(); ++i) {
        out.push_back(reinterpret_cast<intptr_t>(a[i]));
    }
    return out;
}

// The result follows the map's own iteration order through GetAt, which HashAndBucketOrder fixes
// exactly.
std::vector<std::wstring> keys(const CStdStringPtrMap& map)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < map.GetSize(); ++i) {
        out.push_back(map.GetAt(i));
    }
    return out;
}

} // namespace

// The first Add allocates 11 slots. The 11th Add grows the block to 22 even though 11 would fit,
// so one slot always stays free after an Add.
TEST(CStdPtrArray, GrowsFrom11ByDoublingAndKeepsAFreeSlot)
{
    CStdPtrArray a;
    EXPECT_EQ(a.GetAllocated(), 0);
    a.Add(ptr(1));
    EXPECT_EQ(a.GetAllocated(), 11);
    for (int i = 2; i <= 10; ++i) {
        a.Add(ptr(i));
    }
    EXPECT_EQ(a.GetAllocated(), 11);
    a.Add(ptr(11));
    EXPECT_EQ(a.GetAllocated(), 22);
    EXPECT_EQ(a.GetSize(), 11);

    // Resize sets size and allocation to exactly 5, and the kept slots read back as null. The next
    // Add doubles from 5 to 10.
    a.Resize(5);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a.GetAllocated(), 5);
    EXPECT_EQ(contents(a), std::vector<intptr_t>(5, 0));
    a.Add(ptr(6));
    EXPECT_EQ(a.GetAllocated(), 10);

    // The constructor argument only reserves slots and adds no elements.
    CStdPtrArray pre(4);
    EXPECT_EQ(pre.GetAllocated(), 4);
    EXPECT_TRUE(pre.IsEmpty());
}

// InsertAt accepts indices 0 to size inclusive, so 5 on a four-element array fails, and so does
// -1. GetAt outside the range returns null.
TEST(CStdPtrArray, InsertRemoveFindAndBounds)
{
    CStdPtrArray a;
    EXPECT_TRUE(a.InsertAt(0, ptr(3)));
    EXPECT_TRUE(a.InsertAt(0, ptr(1)));
    EXPECT_TRUE(a.InsertAt(1, ptr(2)));
    EXPECT_TRUE(a.InsertAt(3, ptr(4)));
    EXPECT_FALSE(a.InsertAt(5, ptr(9)));
    EXPECT_FALSE(a.InsertAt(-1, ptr(9)));
    EXPECT_EQ(contents(a), (std::vector<intptr_t>{1, 2, 3, 4}));
    EXPECT_EQ(a.Find(ptr(3)), 2);
    EXPECT_EQ(a.Find(ptr(9)), -1);
    EXPECT_EQ(a.GetAt(4), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);

    EXPECT_TRUE(a.Remove(3)); // the last one only shortens the array
    EXPECT_TRUE(a.Remove(0));
    // After the two removals only two elements remain, so index 2 is out of range.
    EXPECT_FALSE(a.Remove(2));
    EXPECT_EQ(contents(a), (std::vector<intptr_t>{2, 3}));

    // Inserting in front through several growths keeps every element.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(a.InsertAt(1, ptr(100 + i)));
    }
    EXPECT_EQ(a.GetSize(), 52);
    // Each insert at index 1 pushes the earlier ones right, so the last value inserted (149) sits
    // at 1 and the original 3 ends at 51.
    EXPECT_EQ(a[1], ptr(149));
    EXPECT_EQ(a[51], ptr(3));
    // Growth follows the free-slot rule: 11 becomes 22 when the size reaches 11, 22 becomes 44 at
    // 22, and 44 becomes 88 at 44. A final size of 52 fits in 88.
    EXPECT_EQ(a.GetAllocated(), 88);
}

// Copies take the pointer values themselves. Self-assignment must leave the contents intact, and
// Empty releases the block, so GetData becomes null.
TEST(CStdPtrArray, CopyAndAssignmentTakeThePointers)
{
    CStdPtrArray a;
    a.Add(ptr(1));
    a.Add(ptr(2));
    CStdPtrArray copy(a);
    EXPECT_EQ(contents(copy), (std::vector<intptr_t>{1, 2}));
    // Assignment replaces what was there, as a copy would.
    CStdPtrArray assigned;
    for (int i = 0; i < 12; ++i)
        assigned.Add(ptr(9));
    assigned = a;
    EXPECT_EQ(contents(assigned), (std::vector<intptr_t>{1, 2}));
    // The earlier 12 Adds left 22 slots, and assignment replaces that block with one the size of
    // the source's.
    EXPECT_EQ(assigned.GetAllocated(), copy.GetAllocated());
    CStdPtrArray& itself = assigned;
    assigned = itself;
    EXPECT_EQ(contents(assigned), (std::vector<intptr_t>{1, 2}));
    assigned.Empty();
    EXPECT_TRUE(assigned.IsEmpty());
    EXPECT_EQ(assigned.GetData(), nullptr);
}

// Elements are stored as byte copies of the size given at construction. Assigning into an array
// built for int takes on the source's element size, so the Pairs read back whole.
TEST(CStdValArray, HoldsCopiesOfTheValues)
{
    struct Pair {
        int a;
        double b;
    };
    CStdValArray values(sizeof(Pair));
    for (int i = 0; i < 30; ++i) {
        const Pair p{i, i * 0.5};
        ASSERT_TRUE(values.Add(&p));
    }
    EXPECT_TRUE(values.Remove(0));
    // Removing index 0 leaves indices 0 to 28, so index 29 fails.
    EXPECT_FALSE(values.Remove(29));
    CStdValArray copy(sizeof(int));
    copy = values;
    values.Empty(); // the copy has its own block
    ASSERT_EQ(copy.GetSize(), 29);
    // Element 0 is now the pair made at i = 1. Element 28 came from i = 29, so b is 29 * 0.5 =
    // 14.5.
    EXPECT_EQ(static_cast<Pair*>(copy.GetAt(0))->a, 1);
    EXPECT_EQ(static_cast<Pair*>(copy.GetAt(28))->b, 14.5);
    EXPECT_EQ(copy.GetAt(29), nullptr);
}

// The hash folds characters from the last one back: h = h * 33 + ch. Entries are listed from the
// highest bucket down, and within a bucket from the head of its chain.
TEST(CStdStringPtrMap, HashAndBucketOrder)
{
    // From the last character: 'b' = 98, then 98 * 33 + 'a'.
    EXPECT_EQ(CStdStringPtrMap::Hash(L"ab"), 98u * 33u + 97u);
    EXPECT_EQ(CStdStringPtrMap::Hash(L""), 0u);
    // Wraps in 32 bits.
    std::wstring longKey(40, L'\xFFFF');
    // The reference value is computed in unsigned int, so it wraps modulo 2^32 the same way the
    // map's hash must.
    unsigned int h = 0;
    for (size_t i = 0; i < longKey.size(); ++i) {
        h = h * 33u + 0xFFFFu;
    }
    EXPECT_EQ(CStdStringPtrMap::Hash(longKey.c_str()), h);

    EXPECT_EQ(CStdStringPtrMap().GetBucketCount(), 83);
    CStdStringPtrMap map(4);
    // With 16 buckets the index is hash % 16: "b" is 98 % 16 = 2 and "e" is 101 % 16 = 5.
    EXPECT_EQ(map.GetBucketCount(), 16);
    // 16 buckets: "b" (98) lies in bucket 2, "e" (101) in bucket 5; GetAt
    // counts the buckets from the last.
    map.Insert(L"b", ptr(1));
    map.Insert(L"e", ptr(2));
    EXPECT_EQ(keys(map), (std::vector<std::wstring>{L"e", L"b"}));
    // Index 2 is past the two entries, and a negative index is refused too.
    EXPECT_EQ(map.GetAt(2), nullptr);
    EXPECT_EQ(map.GetAt(-1), nullptr);

    // "a" (97) and "q" (113) share bucket 1; new entries go to the head, and a
    // found entry moves there only when asked.
    map.Insert(L"a", ptr(3));
    map.Insert(L"q", ptr(4));
    EXPECT_EQ(keys(map), (std::vector<std::wstring>{L"e", L"b", L"q", L"a"}));
    EXPECT_EQ(map.Find(L"a", false), ptr(3));
    EXPECT_EQ(keys(map), (std::vector<std::wstring>{L"e", L"b", L"q", L"a"}));
    EXPECT_EQ(map.Find(L"a"), ptr(3));
    // A Find with the default argument moved "a" ahead of "q" in bucket 1.
    EXPECT_EQ(keys(map), (std::vector<std::wstring>{L"e", L"b", L"a", L"q"}));

    // A copy keeps every chain's order and owns its own nodes.
    CStdStringPtrMap copy(map);
    map.RemoveAll();
    EXPECT_EQ(map.GetSize(), 0);
    EXPECT_EQ(map.GetBucketCount(), 16);
    EXPECT_EQ(keys(copy), (std::vector<std::wstring>{L"e", L"b", L"a", L"q"}));
    map = copy;
    CStdStringPtrMap& itself = map;
    map = itself;
    EXPECT_EQ(keys(map), keys(copy));
}

// Insert refuses a key that already holds a non-null value. Set returns the old value, or null
// when it adds a new entry. Keys are compared case-sensitively.
TEST(CStdStringPtrMap, InsertSetRemoveAndNoBuckets)
{
    CStdStringPtrMap map;
    EXPECT_EQ(map.GetBucketCount(), 83);
    EXPECT_EQ(map.Find(L"x"), nullptr);
    EXPECT_FALSE(map.Remove(L"x"));
    EXPECT_TRUE(map.Insert(L"Name", ptr(1)));
    EXPECT_FALSE(map.Insert(L"Name", ptr(2)));
    EXPECT_EQ(map.Find(L"name"), nullptr); // case matters
    EXPECT_EQ(map.Set(L"Name", ptr(5)), ptr(1));
    EXPECT_EQ(map.Set(L"Other", ptr(6)), nullptr);
    EXPECT_EQ(map.GetSize(), 2);

    // A null value counts as absent: Insert puts a second entry in front.
    EXPECT_TRUE(map.Insert(L"empty", nullptr));
    EXPECT_TRUE(map.Insert(L"empty", ptr(7)));
    EXPECT_EQ(map.GetSize(), 4);
    EXPECT_EQ(map.Find(L"empty"), ptr(7));
    EXPECT_TRUE(map.Remove(L"empty"));
    EXPECT_EQ(map.Find(L"empty"), nullptr);
    EXPECT_TRUE(map.Remove(L"empty"));
    EXPECT_FALSE(map.Remove(L"empty"));
    EXPECT_EQ(map.GetSize(), 2);

    // With no buckets, Insert fails, Set stores nothing but returns the value it was given, and
    // lookups and GetAt find nothing.
    map.Resize(0);
    EXPECT_EQ(map.GetBucketCount(), 0);
    EXPECT_FALSE(map.Insert(L"k", ptr(1)));
    EXPECT_EQ(map.Set(L"k", ptr(8)), ptr(8));
    EXPECT_EQ(map.Find(L"k"), nullptr);
    EXPECT_EQ(map.GetAt(0), nullptr);
    EXPECT_FALSE(map.Remove(L"k"));
}

TEST(CStdStringPtrMap, ManyKeysStayConsistent)
{
    CStdStringPtrMap map;
    std::vector<std::wstring> names;
    for (int i = 0; i < 5000; ++i) {
        // 10007 is prime and 7919 is not a multiple of it, so i * 7919 % 10007 differs for every i
        // below 10007, and every key is unique.
        names.push_back(L"control_" + std::to_wstring(i * 7919 % 10007));
        ASSERT_TRUE(map.Insert(names.back().c_str(), ptr(i + 1)));
    }
    for (int i = 0; i < 5000; i += 3) {
        // Alternating the move-to-front flag exercises both lookup paths while the chains change.
        ASSERT_EQ(map.Find(names[i].c_str(), i % 2 == 0), ptr(i + 1));
    }
    for (int i = 0; i < 5000; i += 2) {
        ASSERT_TRUE(map.Remove(names[i].c_str()));
    }
    EXPECT_EQ(map.GetSize(), 2500);
    for (int i = 0; i < 5000; ++i) {
        // Only the even indices were removed, so each odd key must still map to its own value.
        ASSERT_EQ(map.Find(names[i].c_str()), i % 2 ? ptr(i + 1) : nullptr);
    }
}
