#pragma once

#include "ui/core/types/ui_string.h"

namespace SkinUI
{

// A growable array of untyped pointers. It never deletes what they point to.
// The block grows from 11 slots by doubling and keeps a free slot after
// each Add, except the Add that doubles a single slot left by Resize(1).
class CStdPtrArray
{
public:
    CStdPtrArray();
    explicit CStdPtrArray(int preallocate);
    // Copies the pointers, in order, not the pointees.
    CStdPtrArray(const CStdPtrArray& other);
    // Replaces the contents with other's pointers: the same as a copy.
    CStdPtrArray& operator=(const CStdPtrArray& other);
    ~CStdPtrArray();

    void Empty();
    // Empty, then size null slots: count and allocated both become size.
    void Resize(int size);
    bool IsEmpty() const { return count == 0; }
    int GetSize() const { return count; }
    // False only when the block cannot grow; the array is then unchanged.
    bool Add(void* p);
    // index == count appends; outside 0..count gives false.
    bool InsertAt(int index, void* p);
    bool Remove(int index);
    int Find(void* p) const;
    // Null outside 0..count-1.
    void* GetAt(int index) const;
    // Unchecked.
    void* operator[](int index) const { return data[index]; }
    void** GetData() const { return data; }
    int GetAllocated() const { return allocated; }

private:
    // Makes room for count + 1 elements by the growth rule.
    bool GrowForOneMore();

    void** data;
    int count;
    int allocated;
};

// A growable array of fixed-size values, copied in and out by bytes.
class CStdValArray
{
public:
    explicit CStdValArray(int elementSize, int preallocate = 0);
    CStdValArray(const CStdValArray& other);
    // A copy of the other's values (never a shared block).
    CStdValArray& operator=(const CStdValArray& other);
    ~CStdValArray();

    void Empty();
    bool IsEmpty() const { return count == 0; }
    int GetSize() const { return count; }
    // Copies elementSize bytes from value; false when the block cannot grow.
    bool Add(const void* value);
    bool Remove(int index);
    // Null outside 0..count-1.
    void* GetAt(int index) const;
    void* operator[](int index) const { return data + size_t(index) * elementSize; }
    void* GetData() const { return data; }
    int GetElementSize() const { return elementSize; }

private:
    unsigned char* data;
    int count;
    int allocated;
    int elementSize;
};

// A chained hash table from wide-text keys (compared exactly) to untyped
// values, which it never owns. Callers store non-null values: a lookup that
// answers null cannot be told from an absent key.
class CStdStringPtrMap
{
public:
    enum { kDefaultBuckets = 83 };

    // kDefaultBuckets buckets.
    CStdStringPtrMap();
    // At least 16 buckets.
    explicit CStdStringPtrMap(int buckets);
    // Copies the entries into a table of its own, keeping every chain's order.
    CStdStringPtrMap(const CStdStringPtrMap& other);
    CStdStringPtrMap& operator=(const CStdStringPtrMap& other);
    ~CStdStringPtrMap();

    // Drops every entry; then max(buckets, 0) empty buckets (none for 0).
    void Resize(int buckets);
    void RemoveAll();
    int GetSize() const { return count; }
    int GetBucketCount() const { return bucketCount; }
    // With optimize a hit further down its chain moves to the head.
    void* Find(const wchar_t* key, bool optimize = true);
    // False without buckets or when the key already holds a non-null value.
    bool Insert(const wchar_t* key, void* value);
    // Replaces and answers the old value, or inserts and answers null; without
    // buckets answers value and stores nothing.
    void* Set(const wchar_t* key, void* value);
    bool Remove(const wchar_t* key);
    // The index-th key, counting buckets from the last to the first and each
    // chain from its head; null out of range.
    const wchar_t* GetAt(int index) const;
    const wchar_t* operator[](int index) const { return GetAt(index); }

    // The key's hash: from the last character to the first, h = h * 33 + ch.
    static unsigned int Hash(const wchar_t* key);

private:
    struct Node {
        CUIString key;
        unsigned int hash; // the key's, so a chain walk compares texts only on a hash match
        void* value;
        Node* prev;
        Node* next;
    };

    Node* Lookup(const wchar_t* key, Node*** headOut) const;
    void CopyFrom(const CStdStringPtrMap& other);
    void DeleteAll();

    Node** buckets;
    int bucketCount;
    int count;
};

} // namespace SkinUI
