/*
 * Provides a growable array of pointers, a growable array of fixed-size values copied in by bytes,
 * and a map from wide-string keys to pointers built on chained hash buckets. Both arrays live in
 * one malloc'd block that grows by doubling through grownSlots and reallocArray and never shrinks
 * on Remove. The map keeps a doubly linked chain per bucket; Find can move a hit to the front of
 * its chain, which changes the order GetAt walks. None of the containers frees what the stored
 * pointers point to.
 */
#include "ui/core/types/ui_containers.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace SkinUI
{

namespace
{

// The next block size: twice the old one, 11 from nothing; 0 when it would
// pass what an int can count.
int grownSlots(int allocated)
{
    // A start of 11 slots; after that 11, 22, 44 and so on.
    if (allocated == 0) {
        return 11;
    }
    // Past INT_MAX / 2, doubling would overflow, so 0 is returned and reallocArray turns it into a
    // failed growth.
    return allocated > INT_MAX / 2 ? 0 : allocated * 2;
}

void* reallocArray(void* block, int slots, size_t slotBytes)
{
    // Zero or negative slot counts and byte sizes that would wrap size_t both fail here instead of
    // reaching realloc.
    if (slots <= 0 || size_t(slots) > SIZE_MAX / slotBytes) {
        return nullptr;
    }
    // On failure realloc leaves the old block in place, so callers keep their data and only report
    // false.
    return std::realloc(block, size_t(slots) * slotBytes);
}

} // namespace

// ---- CStdPtrArray ----

CStdPtrArray::CStdPtrArray() : CStdPtrArray(0) {}

CStdPtrArray::CStdPtrArray(int preallocate) : data(nullptr), count(0), allocated(0)
{
    // If this first allocation fails, the array is simply empty with no capacity, and the first
    // Add tries again.
    if (preallocate > 0) {
        data = static_cast<void**>(reallocArray(nullptr, preallocate, sizeof(void*)));
        if (data) {
            allocated = preallocate;
        }
    }
}

CStdPtrArray::CStdPtrArray(const CStdPtrArray& other) : data(nullptr), count(0), allocated(0)
{
    // Only the pointers are copied, so both arrays refer to the same objects.
    for (int i = 0; i < other.count; ++i) {
        Add(other.data[i]);
    }
}

CStdPtrArray& CStdPtrArray::operator=(const CStdPtrArray& other)
{
    if (&other != this) {
        Empty();
        for (int i = 0; i < other.count; ++i) {
            Add(other.data[i]);
        }
    }
    return *this;
}

CStdPtrArray::~CStdPtrArray()
{
    std::free(data);
}

void CStdPtrArray::Empty()
{
    std::free(data);
    data = nullptr;
    count = 0;
    allocated = 0;
}

void CStdPtrArray::Resize(int size)
{
    // Resize discards every element before it builds the new block.
    Empty();
    if (size <= 0) {
        return;
    }
    data = static_cast<void**>(reallocArray(nullptr, size, sizeof(void*)));
    if (!data) {
        return;
    }
    // Every new slot reads as nullptr, and all of them count as elements.
    std::memset(data, 0, size_t(size) * sizeof(void*));
    count = allocated = size;
}

bool CStdPtrArray::GrowForOneMore()
{
    // Growth happens once count + 1 reaches allocated, so one slot always stays spare: with 11
    // slots, adding the 11th element grows the block to 22.
    if (count + 1 < allocated) {
        return true;
    }
    const int slots = grownSlots(allocated);
    void* block = reallocArray(data, slots, sizeof(void*));
    if (!block) {
        return false;
    }
    data = static_cast<void**>(block);
    allocated = slots;
    return true;
}

bool CStdPtrArray::Add(void* p)
{
    if (!GrowForOneMore()) {
        return false;
    }
    // GrowForOneMore has just ensured that slot count is inside the block.
    data[count++] = p;
    return true;
}

bool CStdPtrArray::InsertAt(int index, void* p)
{
    // Appending goes through Add so that index == count is accepted before the range check below,
    // which rejects it.
    if (index == count) {
        return Add(p);
    }
    if (index < 0 || index > count) {
        return false;
    }
    if (!GrowForOneMore()) {
        return false;
    }
    // Moves the tail up one slot; GrowForOneMore guarantees the spare slot this move writes into.
    std::memmove(data + index + 1, data + index, size_t(count - index) * sizeof(void*));
    data[index] = p;
    ++count;
    return true;
}

bool CStdPtrArray::Remove(int index)
{
    if (index < 0 || index >= count) {
        return false;
    }
    if (index < count - 1) {
        // Removing the last element needs no move.
        std::memmove(data + index, data + index + 1, size_t(count - index - 1) * sizeof(void*));
    }
    --count;
    return true;
}

int CStdPtrArray::Find(void* p) const
{
    for (int i = 0; i < count; ++i) {
        // Matches by pointer identity and returns the first index found.
        if (data[i] == p) {
            return i;
        }
    }
    return -1;
}

void* CStdPtrArray::GetAt(int index) const
{
    // A stored nullptr and an index out of range both give nullptr.
    return index < 0 || index >= count ? nullptr : data[index];
}

// ---- CStdValArray ----

CStdValArray::CStdValArray(int elementSize, int preallocate)
    : data(nullptr), count(0), allocated(0), elementSize(elementSize > 0 ? elementSize : 1)
{
    if (preallocate > 0) {
        // elementSize has already been raised to at least 1, which keeps reallocArray from
        // dividing by zero.
        data = static_cast<unsigned char*>(reallocArray(nullptr, preallocate, size_t(this->elementSize)));
        if (data) {
            allocated = preallocate;
        }
    }
}

CStdValArray::CStdValArray(const CStdValArray& other)
    : data(nullptr), count(0), allocated(0), elementSize(other.elementSize)
{
    *this = other;
}

CStdValArray& CStdValArray::operator=(const CStdValArray& other)
{
    if (&other == this) {
        return *this;
    }
    Empty();
    // elementSize is taken from the source before copying, so the assignment works across arrays
    // of different element sizes.
    elementSize = other.elementSize;
    for (int i = 0; i < other.count; ++i) {
        Add(other[i]);
    }
    return *this;
}

CStdValArray::~CStdValArray()
{
    std::free(data);
}

void CStdValArray::Empty()
{
    std::free(data);
    data = nullptr;
    count = 0;
    allocated = 0;
}

bool CStdValArray::Add(const void* value)
{
    // Uses the same grow-before-full rule and sizes as GrowForOneMore in the pointer array.
    if (count + 1 >= allocated) {
        const int slots = grownSlots(allocated);
        void* block = reallocArray(data, slots, size_t(elementSize));
        if (!block) {
            return false;
        }
        data = static_cast<unsigned char*>(block);
        allocated = slots;
    }
    // Exactly elementSize bytes are read from value, so the caller must pass at least that many.
    std::memcpy(data + size_t(count) * elementSize, value, size_t(elementSize));
    ++count;
    return true;
}

bool CStdValArray::Remove(int index)
{
    if (index < 0 || index >= count) {
        return false;
    }
    if (index < count - 1) {
        std::memmove(data + size_t(index) * elementSize, data + size_t(index + 1) * elementSize,
                     size_t(count - index - 1) * elementSize);
    }
    --count;
    return true;
}

void* CStdValArray::GetAt(int index) const
{
    return index < 0 || index >= count ? nullptr : (*this)[index];
}

// ---- CStdStringPtrMap ----

CStdStringPtrMap::CStdStringPtrMap() : CStdStringPtrMap(kDefaultBuckets) {}

CStdStringPtrMap::CStdStringPtrMap(int buckets) : buckets(nullptr), bucketCount(0), count(0)
{
    // Requests below 16 buckets are raised to 16.
    Resize(buckets < 16 ? 16 : buckets);
}

CStdStringPtrMap::CStdStringPtrMap(const CStdStringPtrMap& other) : buckets(nullptr), bucketCount(0), count(0)
{
    CopyFrom(other);
}

CStdStringPtrMap& CStdStringPtrMap::operator=(const CStdStringPtrMap& other)
{
    if (&other != this) {
        CopyFrom(other);
    }
    return *this;
}

CStdStringPtrMap::~CStdStringPtrMap()
{
    DeleteAll();
}

void CStdStringPtrMap::DeleteAll()
{
    for (int i = 0; i < bucketCount; ++i) {
        Node* node = buckets[i];
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
    }
    delete[] buckets;
    buckets = nullptr;
    bucketCount = 0;
    count = 0;
}

void CStdStringPtrMap::CopyFrom(const CStdStringPtrMap& other)
{
    // Resize empties this map first, and using the same bucket count puts every node in the same
    // bucket it had in other.
    Resize(other.bucketCount);
    for (int i = 0; i < bucketCount; ++i) {
        Node* tail = nullptr;
        for (const Node* from = other.buckets[i]; from; from = from->next) {
            // The stored hash is reused, and each node is appended at the tail so every chain
            // keeps its order.
            Node* node = new Node{CUIString(from->key), from->hash, from->value, tail, nullptr};
            (tail ? tail->next : buckets[i]) = node;
            tail = node;
        }
    }
    count = other.count;
}

void CStdStringPtrMap::Resize(int newBuckets)
{
    DeleteAll();
    if (newBuckets > 0) {
        // The trailing () zero-fills the bucket heads. A non-positive count leaves buckets null,
        // and every operation then does nothing.
        buckets = new Node*[newBuckets]();
        bucketCount = newBuckets;
    }
}

void CStdStringPtrMap::RemoveAll()
{
    // Deletes every node but keeps the current bucket count.
    Resize(bucketCount);
}

unsigned int CStdStringPtrMap::Hash(const wchar_t* key)
{
    unsigned int h = 0;
    // Reads the key from its last character to its first with h = h * 33 + c, wrapping at 32 bits:
    // for "ab", 98 gives 98, then 98 * 33 + 97 gives 3331.
    for (size_t i = std::wcslen(key); i-- > 0;) {
        h = h * 33u + static_cast<unsigned int>(key[i]);
    }
    return h;
}

CStdStringPtrMap::Node* CStdStringPtrMap::Lookup(const wchar_t* key, Node*** headOut) const
{
    const unsigned int hash = Hash(key);
    // Requires a non-null bucket array. The bucket head is handed back so callers can relink it.
    Node** head = &buckets[hash % unsigned(bucketCount)];
    *headOut = head;
    for (Node* node = *head; node; node = node->next) {
        // The cheap hash compare runs first; the string compare settles collisions.
        if (node->hash == hash && node->key == key) {
            return node;
        }
    }
    return nullptr;
}

void* CStdStringPtrMap::Find(const wchar_t* key, bool optimize)
{
    if (!buckets || count == 0) {
        return nullptr;
    }
    Node** head = nullptr;
    // A null key is looked up as the empty string, as Insert stores it.
    Node* node = Lookup(key ? key : L"", &head);
    if (!node) {
        return nullptr;
    }
    // Move-to-front: a node that is not the head always has a prev, so it is unlinked and relinked
    // as the chain's first node.
    if (optimize && node != *head) {
        node->prev->next = node->next;
        if (node->next) {
            node->next->prev = node->prev;
        }
        node->prev = nullptr;
        node->next = *head;
        (*head)->prev = node;
        *head = node;
    }
    return node->value;
}

bool CStdStringPtrMap::Insert(const wchar_t* key, void* value)
{
    // This duplicate check calls Find with optimize, so a failed Insert can still reorder a chain.
    if (!buckets || Find(key, true)) {
        return false;
    }
    if (!key) {
        key = L"";
    }
    const unsigned int hash = Hash(key);
    Node** head = &buckets[hash % unsigned(bucketCount)];
    // New nodes go at the front of their chain.
    Node* node = new Node{CUIString(key), hash, value, nullptr, *head};
    if (*head) {
        (*head)->prev = node;
    }
    *head = node;
    ++count;
    return true;
}

void* CStdStringPtrMap::Set(const wchar_t* key, void* value)
{
    if (!buckets) {
        return value;
    }
    if (count > 0) {
        Node** head = nullptr;
        // An existing key keeps its node, and only the value is swapped.
        if (Node* node = Lookup(key ? key : L"", &head)) {
            void* old = node->value;
            node->value = value;
            return old;
        }
    }
    // A new key gives nullptr, just as an old value of nullptr would; with no bucket array, value
    // itself comes back.
    Insert(key, value);
    return nullptr;
}

bool CStdStringPtrMap::Remove(const wchar_t* key)
{
    if (!buckets || count == 0) {
        return false;
    }
    Node** head = nullptr;
    Node* node = Lookup(key ? key : L"", &head);
    if (!node) {
        return false;
    }
    if (node->prev) {
        node->prev->next = node->next;
    } else {
        *head = node->next;
    }
    if (node->next) {
        node->next->prev = node->prev;
    }
    // Only the node and its key copy are freed, not the stored value.
    delete node;
    --count;
    return true;
}

const wchar_t* CStdStringPtrMap::GetAt(int index) const
{
    if (!buckets || count == 0 || index < 0 || index >= count) {
        return nullptr;
    }
    int position = 0;
    // Buckets are walked from last to first and each chain front to back, so an index can name a
    // different key after any Insert or optimizing Find. Every call costs up to count steps.
    for (int i = bucketCount - 1; i >= 0; --i) {
        for (const Node* node = buckets[i]; node; node = node->next) {
            if (position++ == index) {
                return node->key.GetData();
            }
        }
    }
    return nullptr;
}

} // namespace SkinUI
