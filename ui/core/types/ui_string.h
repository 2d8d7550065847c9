#pragma once

#include <cstdarg>
#include <cwchar>

namespace SkinUI
{

// The framework's wide text. A text of up to 62 characters lives in the
// object's own buffer, so names and attribute values need no heap block; from
// 63 characters on it lives in a malloc block sized to the text when it was
// last grown. Sources may point into the string itself (`s = s.GetData() + k`,
// `s += s`): they are copied before the old storage is touched.
class CUIString
{
public:
    // Texts of this many characters or more live on the heap.
    enum { kHeapThreshold = 63, kInlineChars = 64 };

    CUIString();
    CUIString(wchar_t ch);
    // A null text is "", a negative length means up to the terminator.
    CUIString(const wchar_t* text, int length = -1);
    CUIString(const CUIString& other);
    ~CUIString();

    const wchar_t* GetData() const { return data; }
    operator const wchar_t*() const { return data; }
    int GetLength() const;
    bool IsEmpty() const { return data[0] == L'\0'; }
    void Empty();
    // Unchecked: index must lie in 0..length.
    wchar_t GetAt(int index) const { return data[index]; }

    void Assign(const wchar_t* text, int length = -1);
    void Append(const wchar_t* text);

    CUIString& operator=(const CUIString& other);
    CUIString& operator=(const wchar_t* text);
    CUIString& operator+=(const CUIString& other);
    CUIString& operator+=(const wchar_t* text);
    CUIString& operator+=(wchar_t ch);
    CUIString operator+(const wchar_t* text) const;
    CUIString operator+(const CUIString& other) const;

    // wcscmp of the two texts (case matters); null compares as "".
    int Compare(const wchar_t* text) const;
    bool operator==(const wchar_t* text) const { return Compare(text) == 0; }
    bool operator!=(const wchar_t* text) const { return Compare(text) != 0; }

    void MakeLower();

    // Index of the first ch at or after start; start must be 0 or lie in
    // 1..length-1, any other start gives -1.
    int Find(wchar_t ch, int start = 0) const;
    // Index of the first occurrence of text at or after start; start must be 0
    // or lie in 1..length (an empty text is found at the end).
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    // The first count characters, count clamped to 0..length.
    CUIString Left(int count) const;
    // From start: a negative count, or one past the end, means to the end. A
    // start outside 0..length gives an empty string.
    CUIString Mid(int start, int count = -1) const;
    // Replaces every occurrence of from, never searching inserted text again;
    // answers the number of replacements (0 for an empty or null from).
    int Replace(const wchar_t* from, const wchar_t* to);
    // printf-style (on Windows %s takes a wide text, as _vsnwprintf reads it).
    // The result is cut to its first 63 characters; answers the formatter's
    // result, negative when the result was cut.
    int Format(const wchar_t* format, ...);

private:
    bool IsInline() const { return data == buffer; }
    // True when text points into this string's current storage.
    bool Overlaps(const wchar_t* text) const;
    void FreeHeap();

    wchar_t* data;
    wchar_t buffer[kInlineChars];
};

} // namespace SkinUI
