/*
 * CUIString keeps its text either in the inline buffer or in a malloc block, and data always
 * points at whichever is in use. Every write goes through Assign or Append, which choose the
 * storage by comparing the new length with kHeapThreshold. Both first ask Overlaps whether the
 * source lies inside the current storage; if it does, they copy it into a temporary and recurse,
 * so freeing, reallocating or copying never reads moved characters. A failed allocation throws
 * std::bad_alloc. Searching and slicing measure with wcslen and clamp or reject indices, and
 * Format runs a bounded formatter into a stack buffer before assigning.
 */
#include "ui/core/types/ui_string.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <new>
#include <vector>

namespace SkinUI
{

namespace
{

// count is in characters. A failed malloc throws rather than answering null, so data is never left
// null.
wchar_t* allocateChars(size_t count)
{
    void* block = std::malloc(count * sizeof(wchar_t));
    if (!block) {
        throw std::bad_alloc();
    }
    return static_cast<wchar_t*>(block);
}

// realloc leaves the old block alive on failure, and the throw skips the caller's assignment, so
// data still points at the old, valid text.
wchar_t* reallocateChars(wchar_t* old, size_t count)
{
    void* block = std::realloc(old, count * sizeof(wchar_t));
    if (!block) {
        throw std::bad_alloc();
    }
    return static_cast<wchar_t*>(block);
}

// Reads at most limit characters, so text need not be terminated within them; for L"abc" with
// limit 10 it answers 3.
size_t boundedLength(const wchar_t* text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n]) {
        ++n;
    }
    return n;
}

// The formatter's result into a zero-filled 64-character buffer, cut to 63
// characters. msvcrt's _vsnwprintf does exactly that; elsewhere the text is
// formatted whole first and then cut the same way.
int formatInto(wchar_t (&out)[CUIString::kInlineChars], const wchar_t* format, va_list args)
{
    const size_t limit = CUIString::kInlineChars - 1;
#ifdef _WIN32
    return _vsnwprintf(out, limit, format, args);
#else
    // Tries 256, 1024, 4096 and so on up to 1048576 characters, seven attempts; after a failure at
    // 1048576 (1 << 20) the check below gives up.
    std::vector<wchar_t> whole(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int written = std::vswprintf(whole.data(), whole.size(), format, copy);
        va_end(copy);
        if (written >= 0) {
            // Copies at most 63 characters into the zero-filled out, so a cut text stays
            // terminated. A written of 70 copies 63 and answers -1; a written of 63 answers 63.
            std::wmemcpy(out, whole.data(), written < int(limit) ? written : limit);
            return written <= int(limit) ? written : -1;
        }
        // vswprintf answers -1 both for a cut result and for a bad format:
        // grow a few times, then give up on the format.
        if (whole.size() >= (1u << 20)) {
            return -1;
        }
        whole.resize(whole.size() * 4);
    }
#endif
}

} // namespace

// Each constructor points data at buffer before doing anything else, so IsInline, Overlaps and
// FreeHeap see a valid string even inside the first Assign.
CUIString::CUIString() : data(buffer)
{
    buffer[0] = L'\0';
}

CUIString::CUIString(wchar_t ch) : data(buffer)
{
    buffer[0] = ch;
    buffer[1] = L'\0';
}

CUIString::CUIString(const wchar_t* text, int length) : data(buffer)
{
    buffer[0] = L'\0';
    Assign(text, length);
}

// Only the text is copied, never the heap block: a copy of a 100-character string gets its own
// block of 101 characters.
CUIString::CUIString(const CUIString& other) : data(buffer)
{
    buffer[0] = L'\0';
    Assign(other.data, -1);
}

CUIString::~CUIString()
{
    FreeHeap();
}

int CUIString::GetLength() const
{
    return static_cast<int>(std::wcslen(data));
}

// Going back to the inline buffer leaves its contents alone; every caller writes a terminator or a
// new text right after.
void CUIString::FreeHeap()
{
    if (!IsInline()) {
        std::free(data);
        data = buffer;
    }
}

void CUIString::Empty()
{
    FreeHeap();
    buffer[0] = L'\0';
}

bool CUIString::Overlaps(const wchar_t* text) const
{
    // Inline storage counts all 64 slots, because a pointer may aim past the terminator and still
    // lie inside the buffer. A heap block counts only its text and terminator, since wcslen is all
    // that is known of it.
    const size_t chars = IsInline() ? size_t(kInlineChars) : std::wcslen(data) + 1;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const auto end = begin + chars * sizeof(wchar_t);
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    return at >= begin && at < end;
}

void CUIString::Assign(const wchar_t* text, int length)
{
    if (!text) {
        text = L"";
    }
    // A length past the terminator stops at the terminator: the heap decision
    // and the copy see only real characters.
    const size_t count = length < 0 ? std::wcslen(text) : boundedLength(text, size_t(length));
    // A source inside this string, such as s.Assign(s.GetData() + 5), is copied first, because the
    // realloc, FreeHeap or wmemcpy below would otherwise read moved or overlapping characters.
    if (Overlaps(text)) {
        const CUIString copy(text, int(count));
        Assign(copy.data, int(count));
        return;
    }
    // From 63 characters the text needs the heap. An inline string allocates count + 1. A heap
    // string reallocates only when its current text is shorter than count, because its block
    // already holds that text's length + 1. Below 63 characters any block is freed and the text
    // moves inline.
    if (count >= kHeapThreshold) {
        if (IsInline()) {
            data = allocateChars(count + 1);
        } else if (std::wcslen(data) < count) {
            data = reallocateChars(data, count + 1);
        }
    } else {
        FreeHeap();
    }
    std::wmemcpy(data, text, count);
    data[count] = L'\0';
}

void CUIString::Append(const wchar_t* text)
{
    if (!text) {
        return;
    }
    if (Overlaps(text)) {
        const CUIString copy(text);
        Append(copy.data);
        return;
    }
    const size_t added = std::wcslen(text);
    const size_t current = std::wcslen(data);
    const size_t total = current + added;
    // Grows only when the total reaches 63. For example, 60 inline characters plus 5 make 65: a
    // 66-character block is allocated and the 60 characters and terminator move into it before the
    // append.
    if (total >= kHeapThreshold) {
        if (IsInline()) {
            wchar_t* block = allocateChars(total + 1);
            std::wmemcpy(block, buffer, current + 1);
            data = block;
        } else {
            data = reallocateChars(data, total + 1);
        }
    }
    // Writes over the old terminator at current and puts a new one at total.
    std::wmemcpy(data + current, text, added);
    data[total] = L'\0';
}

CUIString& CUIString::operator=(const CUIString& other)
{
    // Skipping self-assignment saves the temporary copy that Assign would otherwise make for an
    // overlapping source.
    if (&other != this) {
        Assign(other.data, -1);
    }
    return *this;
}

CUIString& CUIString::operator=(const wchar_t* text)
{
    Assign(text, -1);
    return *this;
}

CUIString& CUIString::operator+=(const CUIString& other)
{
    Append(other.data);
    return *this;
}

CUIString& CUIString::operator+=(const wchar_t* text)
{
    Append(text);
    return *this;
}

CUIString& CUIString::operator+=(wchar_t ch)
{
    // A one-character text on the stack; a ch of L'\0' appends nothing, since Append stops at the
    // first null.
    const wchar_t text[2] = {ch, L'\0'};
    Append(text);
    return *this;
}

CUIString CUIString::operator+(const wchar_t* text) const
{
    // Copy first, then Append, so *this is never changed and text may point into it.
    CUIString result(*this);
    result.Append(text);
    return result;
}

CUIString CUIString::operator+(const CUIString& other) const
{
    return *this + other.data;
}

int CUIString::Compare(const wchar_t* text) const
{
    return std::wcscmp(data, text ? text : L"");
}

void CUIString::MakeLower()
{
    // Works in place, character by character, through towlower under the current C locale; the
    // length never changes.
    for (wchar_t* p = data; *p; ++p) {
        *p = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*p)));
    }
}

int CUIString::Find(wchar_t ch, int start) const
{
    const int length = GetLength();
    // A start of 0 is always accepted, even on an empty string; any other start must lie in
    // 1..length-1. For L"abc", starts 1 and 2 search, and 3 answers -1. A ch of L'\0' answers the
    // length, because wcschr matches the terminator.
    if (start != 0 && (start < 1 || start >= length)) {
        return -1;
    }
    const wchar_t* hit = std::wcschr(data + start, ch);
    return hit ? int(hit - data) : -1;
}

int CUIString::Find(const wchar_t* text, int start) const
{
    const int length = GetLength();
    // Here start may equal the length: for L"abc", Find(L"", 3) answers 3 and Find(L"c", 3)
    // answers -1.
    if (!text || (start != 0 && (start < 1 || start > length))) {
        return -1;
    }
    if (!*text) {
        return start; // as the C standard's wcsstr answers; msvcrt's misses it at the end
    }
    const wchar_t* hit = std::wcsstr(data + start, text);
    return hit ? int(hit - data) : -1;
}

int CUIString::ReverseFind(wchar_t ch) const
{
    // A ch of L'\0' answers the length, since wcsrchr matches the terminator.
    const wchar_t* hit = std::wcsrchr(data, ch);
    return hit ? int(hit - data) : -1;
}

CUIString CUIString::Left(int count) const
{
    const int length = GetLength();
    // For L"abc", Left(-2) is empty and Left(10) is the whole text.
    if (count < 0) {
        count = 0;
    }
    if (count > length) {
        count = length;
    }
    return CUIString(data, count);
}

CUIString CUIString::Mid(int start, int count) const
{
    const int length = GetLength();
    // For L"abcdef", Mid(2, 10) cuts count to 4 and gives L"cdef"; Mid(6) gives an empty string at
    // the count <= 0 check; Mid(7) gives an empty string at once.
    if (start < 0 || start > length) {
        return CUIString();
    }
    if (count < 0 || count > length - start) {
        count = length - start;
    }
    if (count <= 0) {
        return CUIString();
    }
    return CUIString(data + start, count);
}

int CUIString::Replace(const wchar_t* from, const wchar_t* to)
{
    if (!from || !*from) {
        return 0;
    }
    if (!to) {
        to = L"";
    }
    // One pass into a new text, assigned once: rebuilding the whole string
    // per hit would make a long tooltip with many line breaks quadratic. The
    // search resumes behind each hit in the original text, so inserted text
    // is never searched. from and to may point into this string: it stays
    // untouched until the result is assigned.
    const size_t fromLength = std::wcslen(from);
    const size_t toLength = std::wcslen(to);
    std::vector<wchar_t> result;
    int count = 0;
    const wchar_t* rest = data;
    // For L"abab" with from L"ab" and to L"x": the first hit is at 0, so result is L"x" and rest
    // moves to 2; the second hit gives L"xx" and rest moves to the end. The count is 2 and the
    // string becomes L"xx".
    for (const wchar_t* hit = std::wcsstr(rest, from); hit; hit = std::wcsstr(rest, from)) {
        result.insert(result.end(), rest, hit);
        result.insert(result.end(), to, to + toLength);
        rest = hit + fromLength;
        ++count;
    }
    // Without a hit the string is never assigned, so its storage stays as it was.
    if (count == 0) {
        return 0;
    }
    result.insert(result.end(), rest, rest + std::wcslen(rest));
    result.push_back(L'\0');
    // result is a vector of its own, never this string's storage, so Assign copies it directly
    // without a temporary.
    Assign(result.data(), int(result.size() - 1));
    return count;
}

int CUIString::Format(const wchar_t* format, ...)
{
    // Zero-filled so the text from formatInto is terminated. Slot 63 is set to null again below,
    // so Assign reads at most 63 characters.
    wchar_t out[kInlineChars] = {};
    va_list args;
    va_start(args, format);
    const int result = formatInto(out, format ? format : L"", args);
    va_end(args);
    out[kInlineChars - 1] = L'\0';
    Assign(out, -1);
    // Answers the formatter's count, not the stored length: it is -1 when the text was cut, even
    // though the string then holds the first 63 characters.
    return result;
}

} // namespace SkinUI
