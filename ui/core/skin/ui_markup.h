#pragma once

#include "ui/core/types/ui_win_types.h"

#include <cstddef>

namespace SkinUI
{

// Encodings of CMarkup::LoadFromMem: UTF-8 (an EF BB BF mark is skipped),
// UTF-16 with a byte-order mark (any value but 0 and 2), the ANSI code page.
enum { XMLENC_UTF8 = 0, XMLENC_UNICODE = 1, XMLENC_ANSI = 2 };

class CMarkup;

// A cursor over one parsed element. A value: copies are cheap and stay valid
// while the owning CMarkup keeps its text. Attributes are found in the parsed
// text on the first access; the first 64 of an element are kept.
class CMarkupNode
{
public:
    enum { kMaxAttributes = 64 };

    CMarkupNode();
    CMarkupNode(CMarkup* owner, int index);

    bool IsValid() const { return owner != nullptr; }
    // The element name; null for an invalid node.
    const wchar_t* GetName() const;
    // Invalid nodes when there is none.
    CMarkupNode GetSibling() const;
    CMarkupNode GetChild() const;
    CMarkupNode GetParent() const;
    bool HasChildren() const;

    int GetAttributeCount();
    bool HasAttributes();
    // "" for an index out of range, null for an invalid node.
    const wchar_t* GetAttributeName(int index);
    const wchar_t* GetAttributeValue(int index);
    // The value of the first attribute of that name (case matters), copied
    // into buffer and always terminated (at most size - 1 characters); false
    // when there is no such attribute.
    bool GetAttributeValue(const wchar_t* name, wchar_t* buffer, size_t size);
    // The value of the first attribute of that name, or null.
    const wchar_t* GetAttributeValue(const wchar_t* name);

private:
    void MapAttributes();
    // The node of another element of the same markup; invalid for index 0.
    CMarkupNode Linked(ULONG target) const;

    struct Attribute {
        ULONG name;
        ULONG value;
    };

    int index;
    int attributeCount;
    Attribute attributes[kMaxAttributes];
    CMarkup* owner;
};

// The skin XML parser: the whole document as one wide text, parsed in place
// into a flat array of elements. Elements, attribute values in double quotes,
// text content, the entities amp, lt, gt, quot and apos; comments and
// processing instructions are skipped; no namespaces, DTD or CDATA.
//
// Failures answer false and leave a message (one of the texts in
// docs/ui.md) and the text where parsing stopped.
class CMarkup
{
public:
    CMarkup();
    // Loads xml (CMarkup::Load) when it is not null.
    explicit CMarkup(const wchar_t* xml);
    ~CMarkup();
    // The parsed text belongs to one object.
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    bool Load(const wchar_t* xml);
    // The data is only read.
    bool LoadFromMem(const BYTE* data, DWORD size, int encoding = XMLENC_UTF8);
    // Reads the file through the installed skin-file reader (ui_markup_file.h).
    bool LoadFromFile(const wchar_t* name, int encoding = XMLENC_UTF8);
    void Release();
    bool IsValid() const { return elementCount > 0; }

    // Copies of the last error's message and location, always terminated
    // (at most size - 1 characters).
    void GetLastErrorMessage(wchar_t* buffer, size_t size) const;
    void GetLastErrorLocation(wchar_t* buffer, size_t size) const;

    // Element 1, or an invalid node when nothing was parsed.
    CMarkupNode GetRoot();

private:
    friend class CMarkupNode;

    struct Element {
        ULONG start; // element name
        ULONG child; // first child, 0 = none
        ULONG next;  // next sibling, 0 = none
        ULONG parent;
        ULONG data; // content after the start tag, or the "/>" of an empty element
    };

    // An element list being parsed, and its element whose content is open.
    struct OpenList {
        ULONG parent;
        ULONG previous;      // the list's last element so far
        const wchar_t* name; // of the open element
        size_t nameLength;
        wchar_t* nameEnd;
        wchar_t* dest; // where its decoded content ends
    };

    bool Parse();
    bool ParseElementList(wchar_t*& p, ULONG parent);
    // After an open element's children: its end tag, when one follows.
    bool CloseElement(wchar_t*& p, const OpenList& list);
    bool ParseAttributes(wchar_t*& p);
    // Decodes text in place up to the end character (entities, blanks over the rest).
    void ParseData(wchar_t*& p, wchar_t*& dest, wchar_t end);
    // The index of a new element, or 0 when no memory is left.
    ULONG ReserveElement();
    bool Fail(const wchar_t* message, const wchar_t* location = nullptr);
    // Takes ownership of a malloc'd, terminated text and parses it.
    bool Adopt(wchar_t* text);

    wchar_t* text;
    Element* elements;
    ULONG elementCount;
    ULONG elementsReserved;
    wchar_t errorMessage[100];
    wchar_t errorLocation[50];
};

} // namespace SkinUI
