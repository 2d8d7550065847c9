// The UI core's value types and arithmetic, driven through their public
// functions: the input is a sequence of operations, each chosen by a byte and
// given its parameters by the bytes after it (negative, zero, INT_MIN/INT_MAX,
// huge lengths, embedded NULs, surrogates and values past U+10FFFF, sources
// that point into the string itself). Beside each object runs a plain model
// (std::wstring, std::vector, a map of chains, 64-bit arithmetic); a finding
// is a sanitizer report, a result that differs from what the header promises
// (the fuzzer aborts with a message), or a call that does not return in time
// (libFuzzer's -timeout).
//
// Driven: CUIString (every member); CStdPtrArray, CStdValArray and
// CStdStringPtrMap (odd positions, element sizes, zero and negative bucket
// counts, removal while iterating); CUIRect and the layout arithmetic;
// nine-grid pieces, gradient bands, pixel blending and HSL; foundation's
// string and UTF-8 helpers.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "foundation/string_util.h"
#include "foundation/utf8_portable.h"
#include "ui/core/drawing/color_hsl.h"
#include "ui/core/drawing/gradient_bands.h"
#include "ui/core/drawing/image_pieces.h"
#include "ui/core/drawing/pixel_blend.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/types/saturating_int.h"
#include "ui/core/types/ui_containers.h"
#include "ui/core/types/ui_geometry.h"
#include "ui/core/types/ui_string.h"

namespace
{

using namespace SkinUI;

// Prints the broken promise to stderr and aborts, so libFuzzer records the input as a crash that
// carries this message.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "types fuzzer: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

// ---- parameters ----

// Integers that matter more than others, or any value.
int32_t Int(FuzzedDataProvider& in)
{
    // Eleven special values, each taken by two byte values. A pick below 22 selects special[pick /
    // 2], so a pick of 15 gives INT32_MIN. Picks 22 to 199 give a small value in -300..300, and
    // picks 200 and above give any int32.
    static const int32_t special[] = {0, 1, -1, 2, 62, 63, 64, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1};
    const uint8_t pick = in.ConsumeIntegral<uint8_t>();
    if (pick < 2 * sizeof(special) / sizeof(special[0]))
        return special[pick / 2];
    if (pick < 200)
        return in.ConsumeIntegralInRange<int32_t>(-300, 300);
    return in.ConsumeIntegral<int32_t>();
}

// A count or index near a container's size n.
int Near(FuzzedDataProvider& in, int n)
{
    // Five kinds of count: exactly n, one past it, -1, any Int, or a valid index. For an empty
    // container that valid index is 0.
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return n;
    case 1: return n + 1;
    case 2: return -1;
    case 3: return Int(in);
    default: return n > 0 ? in.ConsumeIntegralInRange(0, n - 1) : 0;
    }
}

float Factor(FuzzedDataProvider& in)
{
    // Eleven special floats, including NaN, both infinities, values near the float limits and the
    // smallest subnormal. Picks below 128 give a value in -2..2, and the rest give any bit
    // pattern.
    static const float special[] = {0.0f, 1.0f, 0.5f, -1.0f, NAN, INFINITY, -INFINITY, 3e38f, -3e38f, 1e-45f, 255.0f};
    const uint8_t pick = in.ConsumeIntegral<uint8_t>();
    if (pick < sizeof(special) / sizeof(special[0]))
        return special[pick];
    if (pick < 128)
        return in.ConsumeFloatingPointInRange(-2.0f, 2.0f);
    uint32_t bits = in.ConsumeIntegral<uint32_t>();
    float f;
    // memcpy reads the 32 random bits as a float, which may be NaN, infinite or subnormal.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// One character from a small alphabet (so patterns repeat and keys collide),
// NUL, surrogates, values past U+10FFFF, or any 32-bit value.
wchar_t Char(FuzzedDataProvider& in)
{
    static const wchar_t alphabet[] = {L'a',
                                       L'b',
                                       L'<',
                                       L'n',
                                       L'>',
                                       L'A',
                                       L'Z',
                                       0x4E2D,
                                       0xC0,
                                       L'\r',
                                       L'\n',
                                       L'\0',
                                       static_cast<wchar_t>(0xD800),
                                       static_cast<wchar_t>(0xDFFF),
                                       static_cast<wchar_t>(0x110000),
                                       static_cast<wchar_t>(0xFFFFFFFF)};
    const uint8_t pick = in.ConsumeIntegral<uint8_t>();
    // Picks below 160 stay in the first five characters, so keys collide and patterns repeat.
    // Picks 160 to 239 cover all sixteen: a pick of 170 gives index 170 % 16 = 10, L'\n'. Picks
    // from 240 up give any 32-bit value.
    if (pick < 240)
        return alphabet[pick % (pick < 160 ? 5 : sizeof(alphabet) / sizeof(alphabet[0]))];
    return static_cast<wchar_t>(in.ConsumeIntegral<uint32_t>());
}

// A text that may hold NULs; its length short, around the inline buffer's
// 62/63 characters, or a few thousand (a pattern repeated).
std::wstring Text(FuzzedDataProvider& in)
{
    size_t length;
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: length = in.ConsumeIntegralInRange<size_t>(0, 4); break;
    case 1: length = in.ConsumeIntegralInRange<size_t>(60, 66); break;
    case 2: length = in.ConsumeIntegralInRange<size_t>(0, 130); break;
    default: length = in.ConsumeIntegralInRange<size_t>(100, 4000); break;
    }
    std::wstring unit;
    // A repeated unit of one to eight characters, never longer than the text. A length of 0 gives
    // an empty unit, and the loop below then does not run.
    const size_t unitLength = std::min<size_t>(length, in.ConsumeIntegralInRange<size_t>(1, 8));
    for (size_t i = 0; i < unitLength; ++i)
        unit.push_back(Char(in));
    std::wstring text;
    while (text.size() < length)
        text += unit;
    // The last copy of the unit is cut. A unit "ab<" at length 10 gives "ab<ab<ab<a".
    text.resize(length);
    return text;
}

// What a C-string parameter sees of a text: up to its first NUL.
std::wstring CText(const wchar_t* text)
{
    // Null reads as the empty text, as the operations under test are expected to treat it.
    return text ? std::wstring(text) : std::wstring();
}

// ---- CUIString ----

struct StringCase {
    CUIString s[2];
    std::wstring model[2];
    // Sources from the pool must stay alive until the operation ends. Replace needs two at once,
    // hence two slots.
    std::wstring pool[2]; // texts outside both strings
};

bool IsInline(const CUIString& s)
{
    // A data pointer inside the object's own bytes means the text sits in the inline buffer rather
    // than on the heap.
    const auto* begin = reinterpret_cast<const char*>(&s);
    const auto* at = reinterpret_cast<const char*>(s.GetData());
    return at >= begin && at < begin + sizeof(CUIString);
}

void CheckString(const CUIString& s, const std::wstring& model)
{
    Check(s.GetLength() == static_cast<int>(model.size()), "CUIString length differs from the model");
    // Both the characters and the terminator right after them are compared, so a missing NUL is
    // caught too.
    Check(std::wmemcmp(s.GetData(), model.data(), model.size()) == 0 && s.GetData()[model.size()] == 0,
          "CUIString text differs from the model");
    Check(IsInline(s) == (model.size() < CUIString::kHeapThreshold),
          "CUIString not inline exactly below 63 characters");
    Check(s.IsEmpty() == model.empty(), "CUIString::IsEmpty");
}

// A source text for an operation on s: the pool, a point inside s itself or
// inside the other string, or null.
const wchar_t* Source(FuzzedDataProvider& in, StringCase& c, int self, int slot = 0)
{
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: {
        // An offset from 0 to the length inclusive, so the source may be the string's terminator
        // (an empty text) or overlap the destination of the operation.
        const int k = in.ConsumeIntegralInRange(0, c.s[self].GetLength());
        return c.s[self].GetData() + k;
    }
    case 1: {
        const int k = in.ConsumeIntegralInRange(0, c.s[1 - self].GetLength());
        return c.s[1 - self].GetData() + k;
    }
    case 2: return nullptr;
    default: c.pool[slot] = Text(in); return c.pool[slot].c_str();
    }
}

// Plain order by character value. A text that is a prefix of the other sorts first, and equal
// texts give 0.
int ModelCompareSign(const std::wstring& a, const std::wstring& b)
{
    for (size_t i = 0;; ++i) {
        const bool endA = i == a.size(), endB = i == b.size();
        if (endA || endB)
            return endA && endB ? 0 : endA ? -1 : 1;
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
}

void StringStep(FuzzedDataProvider& in, StringCase& c)
{
    const int i = in.ConsumeIntegralInRange(0, 1);
    CUIString& s = c.s[i];
    std::wstring& m = c.model[i];
    // Keep texts to a few tens of thousands of characters.
    const bool mayGrow = m.size() + c.model[1 - i].size() < 40000;
    switch (in.ConsumeIntegralInRange(0, 19)) {
    case 0: { // constructors
        const wchar_t ch = Char(in);
        const CUIString one(ch);
        // A NUL character builds the empty string.
        CheckString(one, ch ? std::wstring(1, ch) : std::wstring());
        const wchar_t* text = Source(in, c, i);
        const int length = Int(in);
        // A negative length takes the whole C text; a non-negative one cuts it.
        const std::wstring expected = CText(text).substr(0, length < 0 ? std::wstring::npos : size_t(length));
        const CUIString part(text, length);
        CheckString(part, expected);
        const CUIString copy(s);
        CheckString(copy, m);
        break;
    }
    case 1: { // Assign
        const wchar_t* text = Source(in, c, i);
        const int length = Int(in);
        const std::wstring expected = CText(text).substr(0, length < 0 ? std::wstring::npos : size_t(length));
        s.Assign(text, length);
        m = expected;
        break;
    }
    case 2: { // Append, +=
        if (!mayGrow)
            break;
        const wchar_t* text = Source(in, c, i);
        // The added text is read before Append, because text may point into s itself and change
        // once s is written.
        const std::wstring added = CText(text);
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: s.Append(text); break;
        case 1: s += text; break;
        case 2:
            s += c.s[1 - i];
            m += c.model[1 - i];
            CheckString(s, m);
            return;
        default:
            // The source here is the destination itself, so Append must read the old text before
            // growing.
            s += s; // the string onto itself
            m += m;
            CheckString(s, m);
            return;
        }
        m += added;
        break;
    }
    case 3: { // += a character (NUL appends nothing)
        const wchar_t ch = Char(in);
        s += ch;
        if (ch)
            m += ch;
        break;
    }
    case 4: { // operator+
        if (!mayGrow)
            break;
        const wchar_t* text = Source(in, c, i);
        const std::wstring expected = m + CText(text);
        // operator+ leaves s unchanged; the final CheckString still compares it with the untouched
        // model.
        CheckString(s + text, expected);
        CheckString(s + c.s[1 - i], m + c.model[1 - i]);
        break;
    }
    case 5: // assignments, self included
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            s = c.s[1 - i];
            m = c.model[1 - i];
            break;
        case 1: {
            const CUIString& same = s;
            s = same;
            break;
        }
        case 2: {
            const wchar_t* text = Source(in, c, i);
            // The model is taken first: text may point into s, whose buffer the assignment
            // replaces.
            m = CText(text);
            s = text;
            break;
        }
        default:
            s = static_cast<const wchar_t*>(nullptr);
            m.clear();
            break;
        }
        break;
    case 6: { // Compare, ==, !=
        const wchar_t* text = Source(in, c, i);
        const std::wstring other = CText(text);
        // Only the sign of Compare is checked, not its size.
        const int got = s.Compare(text);
        const int sign = got < 0 ? -1 : got > 0 ? 1 : 0;
        Check((sign == 0) == (m == other), "CUIString::Compare equality differs from the model");
        Check((s == text) == (m == other) && (s != text) == (m != other), "CUIString == / != differ from the model");
        // The order of characters past U+7FFFFFFF is the C library's; check the rest.
        const size_t at =
            std::mismatch(m.begin(), m.begin() + std::min(m.size(), other.size()), other.begin()).first - m.begin();
        // The order is checked only when the first differing characters are both non-negative, or
        // one text ended there.
        const bool comparable = (at >= m.size() || m[at] >= 0) && (at >= other.size() || other[at] >= 0);
        if (comparable)
            Check(sign == ModelCompareSign(m, other), "CUIString::Compare order differs from the model");
        break;
    }
    case 7: // MakeLower
        s.MakeLower();
        // The model lowers every character, including those past an embedded NUL.
        for (wchar_t& ch : m)
            ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
        break;
    case 8: { // Find(ch, start): start 0 or 1..length-1, as wcschr finds (the terminator too)
        const wchar_t ch = Char(in);
        const int start = Near(in, int(m.size()));
        const int length = int(m.size());
        int expected = -1;
        // A start that is negative or at or past the length finds nothing. A NUL is found at the
        // terminator's index, as the comment above describes.
        if (start == 0 || (start >= 1 && start < length)) {
            if (ch == 0) {
                expected = length;
            } else {
                const size_t at = m.find(ch, size_t(start));
                expected = at == std::wstring::npos ? -1 : int(at);
            }
        }
        Check(s.Find(ch, start) == expected, "CUIString::Find(ch) differs from the model");
        // ReverseFind of NUL gives the length, the terminator's index.
        const size_t last = ch == 0 ? m.size() : m.rfind(ch);
        Check(s.ReverseFind(ch) == (last == std::wstring::npos ? -1 : int(last)),
              "CUIString::ReverseFind differs from the model");
        break;
    }
    case 9: { // Find(text, start): start 0 or 1..length; an empty text is found at start
        const wchar_t* text = Source(in, c, i);
        const std::wstring pattern = CText(text);
        const int start = Near(in, int(m.size()));
        int expected = -1;
        // A null text finds nothing. An empty pattern at a valid start is found at start, as
        // std::wstring::find does.
        if (text && (start == 0 || (start >= 1 && start <= int(m.size())))) {
            const size_t at = m.find(pattern, size_t(start));
            expected = at == std::wstring::npos ? -1 : int(at);
        }
        Check(s.Find(text, start) == expected, "CUIString::Find(text) differs from the model");
        break;
    }
    case 10: { // Left
        const int count = Near(in, int(m.size()));
        // A negative count gives an empty text, and a count past the end gives the whole text.
        const size_t n = count < 0 ? 0 : std::min(size_t(count), m.size());
        CheckString(s.Left(count), m.substr(0, n));
        break;
    }
    case 11: { // Mid
        const int start = Near(in, int(m.size()));
        const int count = Near(in, int(m.size()));
        std::wstring expected;
        // A start outside 0..length gives an empty text. A negative count takes everything from
        // start.
        if (start >= 0 && start <= int(m.size()))
            expected = m.substr(size_t(start), count < 0 ? std::wstring::npos : size_t(count));
        CheckString(s.Mid(start, count), expected);
        break;
    }
    case 12:
    case 13: { // Replace: never searches the inserted text; empty or null from: 0
        const wchar_t* from = Source(in, c, i);
        const wchar_t* to = Source(in, c, i, 1);
        const std::wstring pattern = CText(from), replacement = CText(to);
        int expected = 0;
        if (!pattern.empty()) {
            std::wstring result;
            size_t at = 0;
            // Each search starts after the last hit in the old text, so inserted text is never
            // searched. With m "aaa", from "aa" and to "a": one hit at 0, the search resumes at 2,
            // finds nothing, and the result is "aa" with a count of 1.
            for (size_t hit; (hit = m.find(pattern, at)) != std::wstring::npos; at = hit + pattern.size()) {
                result.append(m, at, hit - at);
                result += replacement;
                ++expected;
                // Returns before both s and m change, so the pair stays in step and the step ends
                // without a check.
                if (result.size() > 200000)
                    return; // a text this large takes longer than it tells
            }
            result.append(m, at, std::wstring::npos);
            m = result;
        }
        Check(s.Replace(from, to) == expected, "CUIString::Replace count differs from the model");
        break;
    }
    case 14: { // Format: cut to 63 characters, negative when cut
        const int number = Int(in);
        const wchar_t* text = Source(in, c, i);
        // The expected text in full. For number -5 and text "x", that is "-5|x", and Format must
        // answer 4.
        const std::wstring whole = std::to_wstring(number) + L"|" + CText(text);
        const int result = s.Format(L"%d|%ls", number, text ? text : L"");
        const bool cut = whole.size() > 63;
        Check(result == (cut ? -1 : int(whole.size())), "CUIString::Format result differs from the model");
        m = whole.substr(0, 63);
        break;
    }
    case 15:
        s.Empty();
        m.clear();
        break;
    case 16: { // GetAt over the text and its terminator
        // The index reaches the length, where GetAt must give the terminator's 0.
        const int index = in.ConsumeIntegralInRange(0, int(m.size()));
        Check(s.GetAt(index) == (index < int(m.size()) ? m[size_t(index)] : 0), "CUIString::GetAt");
        break;
    }
    case 17: { // a copy outlives a change of its source
        const CUIString copy(s);
        // Assign reads the text only up to its first NUL, so the model is taken from what s now
        // holds.
        s.Assign(Text(in).c_str());
        m = CText(s.GetData());
        // The copy is checked against its own text: its length, terminator and inline rule must
        // still hold after s took new storage.
        CheckString(copy, CText(copy.GetData()));
        break;
    }
    default: { // a fresh text, crossing the inline buffer
        const std::wstring text = Text(in);
        // The wide C string stops at its first NUL, so the model uses CText as well.
        s = text.c_str();
        m = CText(text.c_str());
        break;
    }
    }
    // Every step ends with s matching its model. Steps that returned early have already checked
    // it.
    CheckString(s, m);
}

// ---- copies ----

// Copy construction, assignment from the other object, or assignment to
// itself, chosen by `which` (0, 1, anything else); the model follows.
template <typename Object, typename Model>
void CopyOrAssign(int which, Object& object, const Object& other, Model& model, const Model& otherModel,
                  void (*check)(const Object&, const Model&))
{
    // Case 0 checks a copy against the model without touching the object. Case 1 takes the other
    // object and its model. Any other value assigns the object to itself and leaves the model as
    // it was.
    switch (which) {
    case 0: {
        const Object copy(object);
        check(copy, model);
        break;
    }
    case 1:
        object = other;
        model = otherModel;
        break;
    default: {
        const Object& same = object;
        object = same;
        break;
    }
    }
}

// ---- CStdPtrArray ----

void* Pointer(FuzzedDataProvider& in)
{
    // One of ten values, null and multiples of 16 up to 144, so duplicates and null entries are
    // common.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(in.ConsumeIntegralInRange(0, 9)) * 16);
}

// Sizes an array may be made with: small, around 11, or a few thousand.
int SlotCount(FuzzedDataProvider& in)
{
    // Sizes around 11, where a block from nothing starts and first doubles, plus non-positive and
    // large sizes.
    static const int sizes[] = {INT32_MIN, -1, 0, 1, 5, 10, 11, 12, 21, 22, 3000};
    return sizes[in.ConsumeIntegralInRange<size_t>(0, sizeof(sizes) / sizeof(sizes[0]) - 1)];
}

void CheckPtrArray(const CStdPtrArray& a, const std::vector<void*>& model)
{
    Check(a.GetSize() == int(model.size()) && a.IsEmpty() == model.empty(), "CStdPtrArray size differs");
    Check(a.GetAllocated() >= a.GetSize(), "CStdPtrArray holds more than its slots");
    for (size_t i = 0; i < model.size(); ++i)
        Check(a[int(i)] == model[i] && a.GetAt(int(i)) == model[i], "CStdPtrArray element differs");
    // Any index outside 0..count-1, including both int limits, must give null rather than read
    // outside the block.
    Check(!a.GetAt(-1) && !a.GetAt(a.GetSize()) && !a.GetAt(INT32_MIN) && !a.GetAt(INT32_MAX),
          "CStdPtrArray::GetAt outside 0..count-1");
}

// After an Add or InsertAt: a full block doubled (11 from nothing), which
// leaves a free slot unless Resize(1) had made the block a single slot.
void CheckGrowth(const CStdPtrArray& a, int oldCount, int oldAllocated)
{
    Check(a.GetAllocated() > a.GetSize() || oldAllocated == 1, "CStdPtrArray keeps no free slot");
    // Growth happens when the count after adding reaches the old block. For example, count 10 in
    // 11 slots grows to 22, and an empty array gets 11. After Resize(1) the count is 1 in 1 slot,
    // and growing to 2 leaves no free slot, hence the exception above.
    const bool grew = oldCount + 1 >= oldAllocated;
    Check(a.GetAllocated() == (grew ? (oldAllocated == 0 ? 11 : oldAllocated * 2) : oldAllocated),
          "CStdPtrArray grew by another rule");
}

void PtrArrayStep(FuzzedDataProvider& in, CStdPtrArray (&arrays)[2], std::vector<void*> (&models)[2])
{
    const int i = in.ConsumeIntegralInRange(0, 1);
    CStdPtrArray& a = arrays[i];
    std::vector<void*>& m = models[i];
    switch (in.ConsumeIntegralInRange(0, 8)) {
    case 0:
    case 1: { // Add
        // Adds and inserts stop at 20000 elements, so a run stays fast.
        if (m.size() > 20000)
            break;
        const int count = a.GetSize(), allocated = a.GetAllocated();
        void* p = Pointer(in);
        Check(a.Add(p), "CStdPtrArray::Add failed");
        m.push_back(p);
        CheckGrowth(a, count, allocated);
        break;
    }
    case 2: { // InsertAt: index == count appends, outside 0..count refused
        if (m.size() > 20000)
            break;
        const int index = Near(in, int(m.size()));
        const int count = a.GetSize(), allocated = a.GetAllocated();
        void* p = Pointer(in);
        // Only indices 0..count are accepted; the model changes only when the array says yes.
        const bool valid = index >= 0 && index <= int(m.size());
        Check(a.InsertAt(index, p) == valid, "CStdPtrArray::InsertAt answer differs");
        if (valid) {
            m.insert(m.begin() + index, p);
            CheckGrowth(a, count, allocated);
        }
        break;
    }
    case 3: { // Remove
        const int index = Near(in, int(m.size()));
        const bool valid = index >= 0 && index < int(m.size());
        Check(a.Remove(index) == valid, "CStdPtrArray::Remove answer differs");
        if (valid)
            m.erase(m.begin() + index);
        break;
    }
    case 4: { // Find
        void* p = Pointer(in);
        const auto at = std::find(m.begin(), m.end(), p);
        Check(a.Find(p) == (at == m.end() ? -1 : int(at - m.begin())), "CStdPtrArray::Find differs");
        break;
    }
    case 5: { // Resize: that many null slots, exactly
        const int size = SlotCount(in);
        a.Resize(size);
        // A negative or zero size leaves no slots and no elements; a positive one gives that many
        // nulls.
        m.assign(size > 0 ? size_t(size) : 0, nullptr);
        Check(a.GetAllocated() == int(m.size()), "CStdPtrArray::Resize slots");
        break;
    }
    case 6:
        a.Empty();
        m.clear();
        Check(a.GetAllocated() == 0 && !a.GetData(), "CStdPtrArray::Empty keeps a block");
        break;
    case 7: { // copies and assignments, self included, or a preallocated copy
        const int which = in.ConsumeIntegralInRange(0, 3);
        if (which < 3) {
            CopyOrAssign(which, a, arrays[1 - i], m, models[1 - i], CheckPtrArray);
        } else {
            const int preallocate = SlotCount(in);
            CStdPtrArray fresh(preallocate);
            // A preallocated array starts empty with exactly the asked slots, or none for a
            // negative size.
            Check(fresh.GetSize() == 0 && fresh.GetAllocated() == std::max(preallocate, 0),
                  "CStdPtrArray preallocation");
            for (void* p : m)
                fresh.Add(p);
            CheckPtrArray(fresh, m);
        }
        break;
    }
    default: // walk, removing as it goes
        // After a removal k still advances, so the element that moved into k is passed over. The
        // array and the model skip the same one.
        for (int k = 0; k < a.GetSize(); ++k) {
            if (in.ConsumeBool()) {
                a.Remove(k);
                m.erase(m.begin() + k);
            }
        }
        break;
    }
    CheckPtrArray(a, m);
}

// ---- CStdValArray ----

struct ValModel {
    // Element size as the array reports it. A new array is given at least 1 (see below).
    int elementSize = 1;
    std::vector<std::vector<uint8_t>> values;
};

int ElementSize(FuzzedDataProvider& in)
{
    // Includes zero and negative sizes, and one large size of 4096 bytes per element.
    static const int sizes[] = {INT32_MIN, -5, 0, 1, 2, 3, 4, 8, 17, 64, 4096};
    return sizes[in.ConsumeIntegralInRange<size_t>(0, sizeof(sizes) / sizeof(sizes[0]) - 1)];
}

void CheckValArray(const CStdValArray& a, const ValModel& m)
{
    Check(a.GetElementSize() == m.elementSize, "CStdValArray element size differs");
    Check(a.GetSize() == int(m.values.size()) && a.IsEmpty() == m.values.empty(), "CStdValArray size differs");
    for (size_t i = 0; i < m.values.size(); ++i) {
        Check(a.GetAt(int(i)) == a[int(i)], "CStdValArray::GetAt and [] differ");
        // Each stored element must hold exactly the bytes that were added, elementSize of them.
        Check(std::memcmp(a[int(i)], m.values[i].data(), size_t(m.elementSize)) == 0, "CStdValArray value differs");
    }
    Check(!a.GetAt(-1) && !a.GetAt(a.GetSize()) && !a.GetAt(INT32_MIN), "CStdValArray::GetAt outside 0..count-1");
}

void ValArrayStep(FuzzedDataProvider& in, std::vector<CStdValArray>& arrays, ValModel (&models)[2])
{
    const int i = in.ConsumeIntegralInRange(0, 1);
    CStdValArray& a = arrays[size_t(i)];
    ValModel& m = models[i];
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
    case 1: { // Add: elementSize bytes copied in
        if (m.values.size() > 500)
            break;
        std::vector<uint8_t> value(size_t(m.elementSize));
        for (size_t k = 0; k < value.size(); ++k)
            value[k] = static_cast<uint8_t>(k * 7 + in.ConsumeIntegral<uint8_t>());
        Check(a.Add(value.data()), "CStdValArray::Add failed");
        m.values.push_back(value);
        break;
    }
    case 2: { // Remove
        const int index = Near(in, int(m.values.size()));
        const bool valid = index >= 0 && index < int(m.values.size());
        Check(a.Remove(index) == valid, "CStdValArray::Remove answer differs");
        if (valid)
            m.values.erase(m.values.begin() + index);
        break;
    }
    case 3: { // a new array of another element size (at least 1)
        const int size = ElementSize(in);
        // The array is replaced by one of a new element size, with a second argument from -1 to
        // 30.
        arrays[size_t(i)] = CStdValArray(size, in.ConsumeIntegralInRange(-1, 30));
        // A size of zero or less is modelled as 1 byte per element.
        m = ValModel{size > 0 ? size : 1, {}};
        break;
    }
    default: // copies and assignments, self included
        CopyOrAssign(in.ConsumeIntegralInRange(0, 2), a, arrays[size_t(1 - i)], m, models[1 - i], CheckValArray);
        break;
    }
    CheckValArray(a, m);
}

// ---- CStdStringPtrMap ----

// The table as its header describes it: chains of entries, new ones at the
// head, the bucket from the hash of the key read from its last character.
struct MapModel {
    struct Entry {
        std::wstring key;
        void* value;
    };
    std::vector<std::vector<Entry>> buckets;
    int count = 0;

    static unsigned Hash(const std::wstring& key)
    {
        unsigned h = 0;
        // Reads the key from its last character back: h = h * 33 + character. For "ab", h is 98,
        // then 98 * 33 + 97 = 3331, and the bucket is 3331 modulo the bucket count.
        for (size_t i = key.size(); i-- > 0;)
            h = h * 33u + static_cast<unsigned>(key[i]);
        return h;
    }
    // Only called when buckets is not empty.
    std::vector<Entry>& Chain(const std::wstring& key) { return buckets[Hash(key) % buckets.size()]; }
    void Resize(int n)
    {
        buckets.assign(n > 0 ? size_t(n) : 0, {});
        count = 0;
    }
    void* Find(const std::wstring& key, bool optimize)
    {
        // An empty table or one without buckets finds nothing, whatever the key.
        if (buckets.empty() || count == 0)
            return nullptr;
        std::vector<Entry>& chain = Chain(key);
        for (size_t k = 0; k < chain.size(); ++k) {
            if (chain[k].key != key)
                continue;
            const Entry hit = chain[k];
            // With optimize set, a hit moves to its chain's head. That changes the order GetAt
            // lists keys in, so the model has to move it too.
            if (optimize && k > 0) {
                chain.erase(chain.begin() + long(k));
                chain.insert(chain.begin(), hit);
            }
            return hit.value;
        }
        return nullptr;
    }
    bool Insert(const std::wstring& key, void* value)
    {
        // Insert refuses a key already present. The Find before it uses optimize, so a refused key
        // still moves to its chain's head.
        if (buckets.empty() || Find(key, true))
            return false;
        std::vector<Entry>& chain = Chain(key);
        chain.insert(chain.begin(), Entry{key, value});
        ++count;
        return true;
    }
    void* Set(const std::wstring& key, void* value)
    {
        // Without buckets, Set stores nothing and hands back the value it was given.
        if (buckets.empty())
            return value;
        // An existing key takes the new value and its old one is returned, without reordering the
        // chain. A new key is inserted at its chain's head and Set answers null.
        if (count > 0) {
            for (Entry& e : Chain(key)) {
                if (e.key == key) {
                    void* old = e.value;
                    e.value = value;
                    return old;
                }
            }
        }
        Insert(key, value);
        return nullptr;
    }
    bool Remove(const std::wstring& key)
    {
        if (buckets.empty() || count == 0)
            return false;
        std::vector<Entry>& chain = Chain(key);
        for (size_t k = 0; k < chain.size(); ++k) {
            if (chain[k].key == key) {
                chain.erase(chain.begin() + long(k));
                --count;
                return true;
            }
        }
        return false;
    }
    const std::wstring* GetAt(int index) const
    {
        // The listing runs from the last bucket to the first, head first in each chain. For
        // example, with bucket 1 holding x and bucket 0 holding y then z, index 0 is x, 1 is y and
        // 2 is z.
        if (index < 0 || index >= count)
            return nullptr;
        int position = 0;
        for (size_t b = buckets.size(); b-- > 0;)
            for (const Entry& e : buckets[b])
                if (position++ == index)
                    return &e.key;
        return nullptr;
    }
};

std::wstring Key(FuzzedDataProvider& in)
{
    // One time in sixteen, a key of 60 to 70 'k's. Otherwise 0 to 3 characters from the small
    // alphabet, the empty key included.
    if (in.ConsumeIntegralInRange(0, 15) == 0)
        return std::wstring(size_t(in.ConsumeIntegralInRange(60, 70)), L'k'); // a key on the heap
    std::wstring key;
    const int length = in.ConsumeIntegralInRange(0, 3);
    for (int k = 0; k < length; ++k)
        key.push_back(Char(in));
    return key;
}

int BucketCount(FuzzedDataProvider& in)
{
    // Includes non-positive counts, which leave a table with no buckets, and counts near 16.
    static const int counts[] = {INT32_MIN, -1, 0, 1, 2, 3, 7, 15, 16, 17, 83, 1000};
    return counts[in.ConsumeIntegralInRange<size_t>(0, sizeof(counts) / sizeof(counts[0]) - 1)];
}

void CheckMap(const CStdStringPtrMap& map, const MapModel& m)
{
    Check(map.GetSize() == m.count && map.GetBucketCount() == int(m.buckets.size()), "CStdStringPtrMap size differs");
    // k runs from -1 to count inclusive, so the answer just outside each end is checked too.
    for (int k = -1; k <= m.count; ++k) {
        const wchar_t* key = map.GetAt(k);
        const std::wstring* expected = m.GetAt(k);
        Check(!key == !expected && (!key || *expected == key), "CStdStringPtrMap::GetAt differs from the model");
    }
    Check(!map.GetAt(INT32_MIN) && !map.GetAt(INT32_MAX), "CStdStringPtrMap::GetAt out of range");
}

void MapStep(FuzzedDataProvider& in, std::vector<CStdStringPtrMap>& maps, MapModel (&models)[2])
{
    const int i = in.ConsumeIntegralInRange(0, 1);
    CStdStringPtrMap& map = maps[size_t(i)];
    MapModel& m = models[i];
    // A null key counts as "".
    const bool nullKey = in.ConsumeIntegralInRange(0, 15) == 0;
    const std::wstring keyText = nullKey ? std::wstring() : Key(in);
    const wchar_t* key = nullKey ? nullptr : keyText.c_str();
    const std::wstring modelKey = CText(key);
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
    case 1: { // Insert
        if (m.count > 3000)
            break;
        void* value = Pointer(in);
        Check(map.Insert(key, value) == m.Insert(modelKey, value), "CStdStringPtrMap::Insert answer differs");
        break;
    }
    case 2: { // Set
        if (m.count > 3000)
            break;
        void* value = Pointer(in);
        Check(map.Set(key, value) == m.Set(modelKey, value), "CStdStringPtrMap::Set answer differs");
        break;
    }
    case 3:
    case 4: { // Find, with and without moving the hit to its chain's head
        const bool optimize = in.ConsumeBool();
        Check(map.Find(key, optimize) == m.Find(modelKey, optimize), "CStdStringPtrMap::Find differs");
        break;
    }
    case 5: // Remove
        Check(map.Remove(key) == m.Remove(modelKey), "CStdStringPtrMap::Remove answer differs");
        break;
    case 6: { // Resize (0 or less: no buckets), RemoveAll
        if (in.ConsumeBool()) {
            const int buckets = BucketCount(in);
            map.Resize(buckets);
            m.Resize(buckets);
        } else {
            map.RemoveAll();
            // RemoveAll drops every entry but keeps the bucket count.
            m.Resize(int(m.buckets.size()));
        }
        break;
    }
    case 7: { // a new table: at least 16 buckets
        const int buckets = BucketCount(in);
        maps[size_t(i)] = CStdStringPtrMap(buckets);
        // A constructed table has at least 16 buckets, so a requested count of 0 or less gives 16.
        m.Resize(std::max(buckets, 16));
        break;
    }
    case 8: // copies and assignments, self included
        CopyOrAssign(in.ConsumeIntegralInRange(0, 2), map, maps[size_t(1 - i)], m, models[1 - i], CheckMap);
        break;
    default: // walk the keys, removing some by the table's own key text
        for (int k = 0; k < map.GetSize(); ++k) {
            const wchar_t* at = map.GetAt(k);
            const std::wstring* expected = m.GetAt(k);
            Check(at && expected && *expected == at, "CStdStringPtrMap::GetAt differs while walking");
            if (in.ConsumeBool()) {
                // at points at the table's own key text and may be freed by Remove, so the model's
                // key is copied first.
                const std::wstring copy = *expected;
                Check(map.Remove(at), "CStdStringPtrMap::Remove of a listed key failed");
                m.Remove(copy);
            }
        }
        break;
    }
    CheckMap(map, m);
}

// ---- rectangles and layout ----

int32_t Clamp64(int64_t v)
{
    // Saturates a 64-bit result to int32, which is the result the saturating geometry helpers must
    // give.
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

CUIRect Rect(FuzzedDataProvider& in)
{
    const LONG l = Int(in), t = Int(in), r = Int(in), b = Int(in);
    return CUIRect(l, t, r, b);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void GeometryStep(FuzzedDataProvider& in)
{
    CUIRect r = Rect(in);
    const CUIRect other = Rect(in);
    const LONG dx = Int(in), dy = Int(in);
    // Width and height are computed in 64 bits and saturated. For example, left INT32_MIN and
    // right INT32_MAX gives a width of INT32_MAX.
    Check(r.GetWidth() == Clamp64(int64_t{r.right} - r.left) && r.GetHeight() == Clamp64(int64_t{r.bottom} - r.top),
          "CUIRect width or height differs");
    const CUIRect before = r;
    switch (in.ConsumeIntegralInRange(0, 6)) {
    case 0:
        r.Union(other);
        // Union is checked as a plain min and max of the sides, with no special case for empty
        // rectangles.
        Check(SameRect(r, CUIRect(std::min(before.left, other.left), std::min(before.top, other.top),
                                  std::max(before.right, other.right), std::max(before.bottom, other.bottom))),
              "CUIRect::Union");
        break;
    case 1:
        r.MoveToOrigin();
        // The moved rectangle keeps the saturated width and height.
        Check(SameRect(r, CUIRect(0, 0, before.GetWidth(), before.GetHeight())), "CUIRect::MoveToOrigin");
        break;
    case 2:
        r.Offset(dx, dy);
        Check(SameRect(r, CUIRect(Clamp64(int64_t{before.left} + dx), Clamp64(int64_t{before.top} + dy),
                                  Clamp64(int64_t{before.right} + dx), Clamp64(int64_t{before.bottom} + dy))),
              "CUIRect::Offset");
        break;
    case 3:
        r.Deflate(dx, dy);
        // Deflate moves left and top in by dx and dy, and right and bottom in by the same amounts,
        // each side saturating.
        Check(SameRect(r, CUIRect(Clamp64(int64_t{before.left} + dx), Clamp64(int64_t{before.top} + dy),
                                  Clamp64(int64_t{before.right} - dx), Clamp64(int64_t{before.bottom} - dy))),
              "CUIRect::Deflate");
        break;
    case 4:
        Check(SameRect(DeflatedBy(before, other),
                       CUIRect(Clamp64(int64_t{before.left} + other.left), Clamp64(int64_t{before.top} + other.top),
                               Clamp64(int64_t{before.right} - other.right),
                               Clamp64(int64_t{before.bottom} - other.bottom))),
              "DeflatedBy");
        Check(
            SameRect(RelativeTo(before, other),
                     CUIRect(Clamp64(int64_t{before.left} - other.left), Clamp64(int64_t{before.top} - other.top),
                             Clamp64(int64_t{before.right} - other.left), Clamp64(int64_t{before.bottom} - other.top))),
            "RelativeTo");
        // ClampInt's lower limit must hold even when the upper limit lies below it.
        Check(ClampInt(dx, dy, Int(in)) >= dy, "ClampInt below its lower limit");
        break;
    case 5: { // the saturating helpers behind all of these
        const int32_t divisor = Int(in);
        const int64_t product = int64_t{dx} * dy;
        // The product is exact in 64 bits before the division. A zero divisor gives 0. For
        // example, INT32_MAX * 2 / 1 saturates to INT32_MAX.
        Check(SatMulDiv(dx, dy, divisor) == (divisor == 0 ? 0 : Clamp64(product / divisor)), "SatMulDiv");
        const double real = double(Factor(in)) * (in.ConsumeBool() ? 1e10 : 1.0);
        // NaN gives 0, values past either limit saturate, and others truncate toward zero.
        const int32_t expected = std::isnan(real)            ? 0
                                 : real >= double(INT32_MAX) ? INT32_MAX
                                 : real <= double(INT32_MIN) ? INT32_MIN
                                                             : static_cast<int32_t>(real);
        Check(SatFromReal(real) == expected, "SatFromReal");
        break;
    }
    default: {
        CRelativePosUI rel;
        rel.relative = in.ConsumeBool();
        rel.parentSize = CSize(Int(in), Int(in));
        rel.movePercent = CSize(Int(in), Int(in));
        rel.zoomPercent = CSize(Int(in), Int(in));
        const int width = Int(in), height = Int(in);
        // Only a relative placement with a non-zero parent width may change the size. Otherwise
        // the width and height must come through as given.
        const bool moves = rel.relative && rel.parentSize.cx != 0;
        const CUIRect placed = PlaceFloating(before, CSize(dx, dy), width, height, rel);
        if (!moves) {
            Check(placed.right == Clamp64(int64_t{placed.left} + width), "PlaceFloating width");
            Check(placed.bottom == Clamp64(int64_t{placed.top} + height), "PlaceFloating height");
        }
        break;
    }
    }
}

// Whether every figure of a layout stays well inside int, so nothing saturates
// and the exact rules can be checked.
bool Small(int64_t v)
{
    // Figures within ±2^20 keep every sum of a few of them far from int's limits.
    return v > -(1 << 20) && v < (1 << 20);
}

void LayoutStep(FuzzedDataProvider& in)
{
    const BoxAxis axis = in.ConsumeBool() ? BoxAxis::Vertical : BoxAxis::Horizontal;
    const bool small = in.ConsumeBool();
    // In small mode numbers stay within -50..400 and limits within 0..500, so the exact layout
    // rules can be checked. Otherwise any int may arrive and only sanitizers judge.
    auto number = [&]() { return small ? in.ConsumeIntegralInRange(-50, 400) : Int(in); };
    auto limit = [&]() { return small ? in.ConsumeIntegralInRange(0, 500) : Int(in); };
    LayoutInput input;
    input.area = small ? CUIRect(number(), number(), number(), number()) : Rect(in);
    input.extraWidth = small ? in.ConsumeIntegralInRange(0, 100) : Int(in);
    input.scrollOffset = CSize(number(), number());
    input.childPadding = small ? in.ConsumeIntegralInRange(0, 20) : Int(in);
    std::vector<LayoutItem> items(in.ConsumeIntegralInRange(0, 8));
    std::vector<CSize> estimates;
    for (LayoutItem& it : items) {
        // One item in eight is hidden and one in eight floats.
        it.visible = in.ConsumeIntegralInRange(0, 7) != 0;
        it.floating = in.ConsumeIntegralInRange(0, 7) == 0;
        it.padding = small ? CUIRect(in.ConsumeIntegralInRange(0, 10), in.ConsumeIntegralInRange(0, 10),
                                     in.ConsumeIntegralInRange(0, 10), in.ConsumeIntegralInRange(0, 10))
                           : Rect(in);
        it.fixedWidth = in.ConsumeBool() ? 0 : number();
        it.fixedHeight = in.ConsumeBool() ? 0 : number();
        it.minWidth = limit();
        it.maxWidth = limit();
        it.minHeight = limit();
        it.maxHeight = limit();
        // An estimate of (0, 0) asks for no length along the axis.
        estimates.push_back(in.ConsumeBool() ? CSize(0, 0) : CSize(number(), number()));
    }
    const BoxLayoutResult out =
        LayoutBox(axis, input, items, [&](int index, CSize) { return estimates[size_t(index)]; });
    Check(out.children.size() == items.size(), "LayoutBox placement count");
    const bool vertical = axis == BoxAxis::Vertical;
    // A rectangle's near or far side along the axis (a column runs top to
    // bottom, a row left to right) or across it.
    auto along = [&](const RECT& r, bool start) {
        return vertical ? (start ? r.top : r.bottom) : (start ? r.left : r.right);
    };
    auto across = [&](const RECT& r, bool start) {
        return vertical ? (start ? r.left : r.right) : (start ? r.top : r.bottom);
    };
    int64_t previousEnd = 0, needed = 0, placed = 0;
    bool allSmall = small;
    for (size_t k = 0; k < items.size(); ++k) {
        const LayoutItem& it = items[k];
        const LayoutPlacement& p = out.children[k];
        const LayoutPlacement::Kind kind = !it.visible   ? LayoutPlacement::Skipped
                                           : it.floating ? LayoutPlacement::Floating
                                                         : LayoutPlacement::Placed;
        Check(p.kind == kind, "LayoutBox placement kind");
        // Checks stop once any figure leaves the small range, but kinds are still checked for
        // every item.
        if (kind != LayoutPlacement::Placed || !allSmall)
            continue;
        const int padStart = along(it.padding, true), padEnd = along(it.padding, false);
        const int lo = vertical ? it.minHeight : it.minWidth, hi = vertical ? it.maxHeight : it.maxWidth;
        // The checks take an item's length as its rectangle's span along the axis less its far
        // padding. That length must lie between min and max, or equal min when max is below it.
        const int64_t length = int64_t{along(p.rect, false)} - along(p.rect, true) - padEnd;
        Check(length >= lo && length <= std::max(lo, hi), "LayoutBox length outside the item's limits");
        const int asked = vertical ? estimates[k].cy : estimates[k].cx;
        if (asked != 0)
            Check(length == ClampInt(asked, lo, hi), "LayoutBox did not give the asked length");
        // The first placed item starts at the area's near side, less the scroll offset, plus its
        // padding. Each later item starts after the one before, plus the child padding and its own
        // padding. For example, a top of 10 with padding 2 starts at 12; if it ends at 40 and
        // child padding is 5, a next item with padding 1 starts at 46.
        const int64_t start = placed == 0 ? int64_t{along(input.area, true)} -
                                                (vertical ? input.scrollOffset.cy : input.scrollOffset.cx) + padStart
                                          : previousEnd + input.childPadding + padStart;
        Check(along(p.rect, true) == start, "LayoutBox item does not follow the one before");
        // Across: the fixed size, or the breadth less the padding, at least 0, clamped.
        const int fixed = vertical ? it.fixedWidth : it.fixedHeight;
        const int64_t breadth = int64_t{across(input.area, false)} - across(input.area, true) +
                                (vertical ? input.extraWidth : 0) - across(it.padding, true) -
                                across(it.padding, false);
        const int acrossLo = vertical ? it.minWidth : it.minHeight, acrossHi = vertical ? it.maxWidth : it.maxHeight;
        // A fixed size of 0 means the breadth less the padding. For a column, breadth includes
        // extraWidth. The result is raised to at least 0, then clamped to the item's limits.
        const int wanted = ClampInt(std::max(0, fixed != 0 ? fixed : Clamp64(breadth)), acrossLo, acrossHi);
        Check(int64_t{across(p.rect, false)} - across(p.rect, true) == wanted, "LayoutBox breadth");
        Check(across(p.rect, true) == int64_t{across(input.area, true)} -
                                          (vertical ? input.scrollOffset.cx : int64_t{0}) + across(it.padding, true),
              "LayoutBox item's near side");
        previousEnd = along(p.rect, false);
        needed += length + padStart + padEnd;
        ++placed;
        // Once an end or the running total leaves the small range, later items are not checked.
        allSmall = Small(previousEnd) && Small(needed);
    }
    if (allSmall && placed > 0)
        Check((vertical ? out.needed.cy : out.needed.cx) == needed + (placed - 1) * input.childPadding,
              "LayoutBox needed size");

    // The separator strip and one drag step, at any figures.
    const int size = number();
    const CUIRect strip = BoxSeparatorRect(axis, input.area, size);
    // A column's separator strip runs up from the area's bottom but never above its top. An area
    // from 0 to 100 with size 30 gives a strip from 70; with size 500, from 0.
    if (small && vertical && size >= 0)
        Check(strip.bottom == input.area.bottom &&
                  strip.top == std::max<LONG>(input.area.top, input.area.bottom - size),
              "BoxSeparatorRect");
    CUIRect dragged = input.area;
    // Any figures may be passed to the drag; only sanitizers judge it.
    DragBoxSeparator(axis, dragged, size, number(), number(), limit(), limit());

    // The scroll bar's parts: a thumb between the buttons.
    const int thickness = number(), range = number(),
              pos = small ? in.ConsumeIntegralInRange(0, std::max(0, range)) : number();
    const bool show1 = in.ConsumeBool(), show2 = in.ConsumeBool();
    const ScrollBarParts parts = LayoutScrollBar(input.area, thickness, !vertical, show1, show2, range, pos);
    // A horizontal bar's rectangle is swapped to run top to bottom, so the same track arithmetic
    // applies. An area from left 0 to right 200 gives a track of 200 less the shown buttons.
    const CUIRect bar =
        vertical ? input.area : CUIRect(input.area.top, input.area.left, input.area.bottom, input.area.right);
    const int64_t track = int64_t{bar.bottom} - bar.top - (show1 ? thickness : 0) - (show2 ? thickness : 0);
    // The thumb must lie between the buttons only when there is room for it and something to
    // scroll.
    if (small && thickness >= 0 && thickness < track && range >= 1) {
        Check(along(parts.thumb, true) >= along(parts.button1, false) &&
                  along(parts.thumb, false) <= along(parts.button2, true),
              "LayoutScrollBar thumb outside the track");
    }
}

// ---- drawing arithmetic ----

PixelRect Pixels(FuzzedDataProvider& in, bool small)
{
    PixelRect r;
    // Small rectangles from -20 to 100 keep pieces countable; others take any Int, so the planner
    // sees inverted and overflowing sides.
    if (small) {
        r.left = in.ConsumeIntegralInRange(-20, 100);
        r.top = in.ConsumeIntegralInRange(-20, 100);
        r.right = in.ConsumeIntegralInRange(-20, 100);
        r.bottom = in.ConsumeIntegralInRange(-20, 100);
    } else {
        r.left = Int(in);
        r.top = Int(in);
        r.right = Int(in);
        r.bottom = Int(in);
    }
    return r;
}

void NineGridStep(FuzzedDataProvider& in)
{
    ImageBlit blit;
    blit.dest = Pixels(in, in.ConsumeBool());
    blit.source = Pixels(in, in.ConsumeBool());
    blit.corners = Pixels(in, in.ConsumeBool());
    // A paint rectangle anywhere, of at most 128 x 128 pixels.
    blit.paint.left = Int(in);
    blit.paint.top = Int(in);
    blit.paint.right = Clamp64(int64_t{blit.paint.left} + in.ConsumeIntegralInRange(0, 128));
    blit.paint.bottom = Clamp64(int64_t{blit.paint.top} + in.ConsumeIntegralInRange(0, 128));
    blit.hole = in.ConsumeBool();
    blit.xtiled = in.ConsumeBool();
    blit.ytiled = in.ConsumeBool();
    std::vector<ImagePiece> pieces;
    PlanImagePieces(blit, pieces);
    const size_t pixels = size_t(blit.paint.Width()) * size_t(blit.paint.Height());
    // The +8 allows for the fixed pieces of a nine-grid beyond tiling.
    Check(pieces.size() <= pixels + 8, "PlanImagePieces: more tiles than the paint rectangle has pixels");
    for (const ImagePiece& p : pieces)
        Check(p.dest.Meets(blit.paint) && !p.source.IsEmpty(), "PlanImagePieces: a piece outside paint or empty");
}

void GradientStep(FuzzedDataProvider& in)
{
    const int start = Int(in), end = Int(in), steps = Int(in);
    const uint32_t c1 = in.ConsumeIntegral<uint32_t>(), c2 = in.ConsumeIntegral<uint32_t>();
    std::vector<GradientBand> bands;
    PlanGradientBands(start, end, c1, c2, steps, bands);
    const int n = GradientBandCount(steps);
    // The band count must be a power of two from 2 to 64, and no more than steps, or 2 when steps
    // is below 2.
    Check(n >= 2 && n <= 64 && (n & (n - 1)) == 0 && (n <= std::max(steps, 2)), "GradientBandCount");
    // Bands over [start, end) exactly, from the far end, none empty; as many
    // as the span has pixels when it has fewer than n.
    const int64_t length = int64_t{end} - start;
    // A span of 0 or less has no bands. A span shorter than n has one band per pixel.
    Check(int64_t(bands.size()) == (length <= 0 ? 0 : std::min<int64_t>(n, length)), "gradient band count");
    // Bands run from the end back toward the start, each ending where the one before began.
    int64_t edge = end;
    for (size_t k = 0; k < bands.size(); ++k) {
        const GradientBand& b = bands[k];
        Check(b.end == edge && b.start < b.end, "gradient bands leave a gap or overlap");
        edge = b.start;
        if (length >= n) { // every band present: band k's colour by the rule
            uint32_t color = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint64_t a = (c1 >> shift) & 0xFF, z = (c2 >> shift) & 0xFF;
                // Band k of n mixes (n - k) parts of c2 with k parts of c1 in each of the low
                // three bytes, truncated. For example, with n 4, k 1, c1's byte 0 and c2's byte
                // 200, the byte is (3 * 200 + 0) / 4 = 150. The top byte stays 0.
                color |= uint32_t(((uint64_t(n) - k) * z + k * a) / uint64_t(n)) << shift;
            }
            Check(b.color == color, "gradient band colour");
        }
    }
    Check(bands.empty() || edge == start, "gradient bands do not reach the start");
}

uint32_t ModelByte(float v)
{
    // NaN gives 0; other values are clamped to 0..255 and truncated.
    if (std::isnan(v))
        return 0;
    return v >= 255.0f ? 255u : v <= 0.0f ? 0u : static_cast<uint32_t>(v);
}

void BlendStep(FuzzedDataProvider& in)
{
    const uint32_t c1 = in.ConsumeIntegral<uint32_t>(), c2 = in.ConsumeIntegral<uint32_t>();
    const float a1 = Factor(in), a2 = Factor(in);
    const uint32_t got = BlendPixel(c1, a1, c2, a2);
    for (int shift = 0; shift < 32; shift += 8) {
        // Each byte is byte1 * a1 + byte2 * a2 + 0.001, computed in float. For example, bytes 100
        // and 50 at 0.5 each give 75.001, stored as 75. volatile keeps the sum stored as a float
        // before the conversion.
        const volatile float v =
            static_cast<float>((c1 >> shift) & 0xFF) * a1 + static_cast<float>((c2 >> shift) & 0xFF) * a2 + 1e-3f;
        Check(((got >> shift) & 0xFF) == ModelByte(v), "BlendPixel byte differs from the model");
    }

    uint8_t rgba[16], bgra[16];
    for (uint8_t& b : rgba)
        b = in.ConsumeIntegral<uint8_t>();
    const uint32_t mask =
        in.ConsumeBool() ? 0xFF000000u | in.ConsumeIntegral<uint32_t>() : in.ConsumeIntegral<uint32_t>();
    const bool hasAlpha = PremultiplyRgbaToBgra(rgba, bgra, 4, mask);
    bool modelAlpha = false;
    for (int p = 0; p < 4; ++p) {
        const uint32_t a = rgba[4 * p + 3];
        uint32_t r = rgba[4 * p], g = rgba[4 * p + 1], b = rgba[4 * p + 2];
        if (a != 255) {
            // Each channel is multiplied by alpha and divided by 255, truncated: 200 at alpha 128
            // gives 25600 / 255 = 100.
            r = r * a / 255, g = g * a / 255, b = b * a / 255;
            modelAlpha = true;
        }
        // The premultiplied pixel, as ARGB, is compared with the mask. A match is written as all
        // zero bytes and counts as having alpha.
        const bool masked = (a << 24 | r << 16 | g << 8 | b) == mask;
        modelAlpha |= masked;
        const uint8_t expected[4] = {uint8_t(masked ? 0 : b), uint8_t(masked ? 0 : g), uint8_t(masked ? 0 : r),
                                     uint8_t(masked ? 0 : a)};
        Check(std::memcmp(bgra + 4 * p, expected, 4) == 0, "PremultiplyRgbaToBgra pixel differs");
    }
    Check(hasAlpha == modelAlpha, "PremultiplyRgbaToBgra alpha answer differs");

    uint32_t source[4], dest[4];
    for (int p = 0; p < 4; ++p) {
        source[p] = in.ConsumeIntegral<uint32_t>();
        dest[p] = in.ConsumeIntegral<uint32_t>();
    }
    // The row blend has no model; it runs for the sanitizers only.
    BlendPremultipliedRow(source, dest, 4, in.ConsumeIntegral<uint8_t>());
}

void HslStep(FuzzedDataProvider& in)
{
    const uint32_t color = in.ConsumeIntegral<uint32_t>();
    float h, s, l;
    ColorToHsl(color, h, s, l);
    Check(h >= 0.0f && h < 360.0f && s >= 0.0f && s <= 1.0f && l >= 0.0f && l <= 1.0f, "ColorToHsl out of range");
    const uint32_t back = HslToColor(h, s, l);
    // The round trip may move each of the three colour bytes by at most 1.
    for (int shift = 0; shift < 24; shift += 8)
        Check(std::abs(int((back >> shift) & 0xFF) - int((color >> shift) & 0xFF)) <= 1,
              "HSL round trip moves a channel by more than 1");
    // Any hue, saturation and lightness, even NaN or infinite ones, must leave the top byte at 0.
    Check(HslToColor(Factor(in) * 360.0f, Factor(in), Factor(in)) <= 0xFFFFFFu, "HslToColor sets the alpha byte");
    const short dh = in.ConsumeIntegral<int16_t>(), ds = in.ConsumeIntegral<int16_t>(),
                dl = in.ConsumeIntegral<int16_t>();
    Check((AdjustColorHsl(color, dh, ds, dl) >> 24) == color >> 24, "AdjustColorHsl changes the alpha byte");
    // 180, 100, 100 must return the colour unchanged, alpha included.
    Check(AdjustColorHsl(color, 180, 100, 100) == color, "AdjustColorHsl (180, 100, 100) changes the colour");
}

// ---- foundation ----

void FoundationStep(FuzzedDataProvider& in)
{
    const std::string bytes = in.ConsumeRandomLengthString(300);
    const char delimiter = in.ConsumeIntegral<char>();

    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes)
        hex += std::string{digits[b >> 4], digits[b & 15]};
    Check(BytesToHex(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size())) == hex, "BytesToHex");
    Check(BytesToHex(reinterpret_cast<const unsigned char*>(bytes.data()), -int(bytes.size()) - 1).empty(),
          "BytesToHex of a negative length");

    // "a,,b" -> a, "", b; a delimiter at the end gives no empty last piece.
    std::vector<std::string> pieces, expected;
    SplitString(bytes, delimiter, pieces);
    // Empty input gives no pieces, and "a,,b," gives a, "", b.
    for (size_t at = 0; at < bytes.size();) {
        const size_t next = std::min(bytes.find(delimiter, at), bytes.size());
        expected.push_back(bytes.substr(at, next - at));
        at = next + 1;
    }
    Check(pieces == expected, "SplitString");
    std::string joined = "[";
    for (const std::string& piece : pieces)
        joined += piece + ", ";
    // Each piece is followed by ", " inside brackets, so {"a", "b"} gives "[a, b, ]" and no pieces
    // give "[]".
    Check(JoinStrings(pieces) == joined + "]", "JoinStrings");

    // UTF-8: every valid code point round-trips, anything else becomes U+FFFD;
    // decoding any bytes gives valid code points that survive a round trip.
    const std::wstring decoded = codePointsFromUtf8(bytes.c_str());
    for (wchar_t ch : decoded)
        Check(ch > 0 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF),
              "codePointsFromUtf8 gives an invalid code point");
    Check(codePointsFromUtf8(utf8FromCodePoints(decoded.c_str()).c_str()) == decoded,
          "UTF-8 round trip of decoded text");
    std::wstring text;
    for (int k = in.ConsumeIntegralInRange(0, 40); k > 0; --k)
        text.push_back(Char(in));
    std::wstring valid;
    // Only characters before the first NUL are encoded. Surrogates and values past U+10FFFF, read
    // unsigned, are expected back as U+FFFD.
    for (wchar_t ch : CText(text.c_str())) {
        const uint32_t c = static_cast<uint32_t>(ch);
        valid.push_back(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? wchar_t(0xFFFD) : ch);
    }
    Check(codePointsFromUtf8(utf8FromCodePoints(text.c_str()).c_str()) == valid, "UTF-8 round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    StringCase strings;
    CStdPtrArray ptrArrays[2];
    std::vector<void*> ptrModels[2];
    // Two value arrays of element sizes 1 and 8, with models to match.
    std::vector<CStdValArray> valArrays{CStdValArray(1), CStdValArray(8)};
    ValModel valModels[2] = {{1, {}}, {8, {}}};
    // The second table is built with 0 buckets, and its model has 16, the smallest count a
    // constructor gives.
    std::vector<CStdStringPtrMap> maps{CStdStringPtrMap(), CStdStringPtrMap(0)};
    MapModel mapModels[2];
    mapModels[0].Resize(CStdStringPtrMap::kDefaultBuckets);
    mapModels[1].Resize(16);
    // At most 256 operations per input. The step ends early once the input runs out, when
    // FuzzedDataProvider starts giving zeros.
    for (int step = 0; step < 256 && in.remaining_bytes() > 0; ++step) {
        // String steps take three of the eleven choices, as CUIString has the most members driven.
        switch (in.ConsumeIntegralInRange(0, 10)) {
        case 0:
        case 1:
        case 2: StringStep(in, strings); break;
        case 3: PtrArrayStep(in, ptrArrays, ptrModels); break;
        case 4: ValArrayStep(in, valArrays, valModels); break;
        case 5: MapStep(in, maps, mapModels); break;
        case 6: GeometryStep(in); break;
        case 7: LayoutStep(in); break;
        case 8:
            NineGridStep(in);
            GradientStep(in);
            break;
        case 9:
            BlendStep(in);
            HslStep(in);
            break;
        default: FoundationStep(in); break;
        }
    }
    return 0;
}
