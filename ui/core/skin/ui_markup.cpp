/*
 * Parses a skin document in place. The text is copied or decoded into one malloc'd wide buffer,
 * and the parser writes terminators and blanks into it, so that each element name, attribute name,
 * attribute value and piece of content becomes a C string inside that buffer. Elements go into a
 * flat array of offsets linked by child, next and parent indices. Element 0 stands for the
 * document, and the first top-level element gets index 1, which GetRoot returns. CMarkupNode
 * follows those links and, on its first attribute query, scans the text between an element's name
 * and its data offset for name/value pairs. A parse failure copies a message and location into
 * fixed buffers and releases the text.
 */
#include "ui/core/skin/ui_markup.h"

#include "ui/core/skin/ui_markup_file.h"
#include "ui/core/skin/ui_markup_text.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace SkinUI
{

namespace
{

bool isWhitespace(wchar_t ch)
{
    // Every character from 1 to 32 counts, control characters included. The terminator 0 does not,
    // so the skips stop at the terminators the parser wrote.
    return ch > 0 && ch <= 32;
}

void skipWhitespace(wchar_t*& p)
{
    while (isWhitespace(*p)) {
        ++p;
    }
}

// This bounded form serves MapAttributes, which must not walk past an element's data offset.
void skipWhitespace(const wchar_t*& p, const wchar_t* end)
{
    while (p < end && isWhitespace(*p)) {
        ++p;
    }
}

// Names run over ASCII letters and digits, '_' and ':', and every character
// beyond ASCII (so names in other scripts work the same on every build).
bool isNameChar(wchar_t ch)
{
    return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') || ch == L'_' ||
           ch == L':' || ch > 0x7F;
}

void skipName(wchar_t*& p)
{
    while (isNameChar(*p)) {
        ++p;
    }
}

// Copies text into a fixed buffer of size characters, always terminated.
void copyTerminated(wchar_t* buffer, size_t size, const wchar_t* text)
{
    // Zero-fills the whole buffer and then copies at most size - 1 characters, so the last
    // character stays a terminator. A null buffer or a size of 0 leaves everything untouched.
    if (!buffer || size == 0) {
        return;
    }
    std::wmemset(buffer, L'\0', size);
    std::wcsncpy(buffer, text, size - 1);
}

// Decodes the entity after an '&' (p is past the '&').
void decodeEntity(wchar_t*& p, wchar_t*& dest)
{
    struct Entity {
        const wchar_t* name; // with its semicolon
        size_t length;
        wchar_t ch;
    };
    static const Entity entities[] = {
        {L"amp;", 4, L'&'}, {L"lt;", 3, L'<'}, {L"gt;", 3, L'>'}, {L"quot;", 5, L'"'}, {L"apos;", 5, L'\''},
    };
    // An unknown or numeric entity matches none of these: only the '&' is written and p stays just
    // past it, so "&#65;" stays as text. Example: at "lt;x", "lt;" matches, '<' is written and p
    // moves 3 characters to "x".
    for (const Entity& e : entities) {
        // wcsncmp stops at the text's terminator, so nothing past the end is read.
        if (std::wcsncmp(p, e.name, e.length) == 0) {
            *dest++ = e.ch;
            p += e.length;
            return;
        }
    }
    *dest++ = L'&';
}

} // namespace

// ---- CMarkup ----

CMarkup::CMarkup() : CMarkup(nullptr) {}

CMarkup::CMarkup(const wchar_t* xml) : text(nullptr), elements(nullptr), elementCount(0), elementsReserved(0)
{
    errorMessage[0] = L'\0';
    errorLocation[0] = L'\0';
    if (xml) {
        Load(xml);
    }
}

CMarkup::~CMarkup()
{
    Release();
}

void CMarkup::Release()
{
    std::free(text);
    text = nullptr;
    std::free(elements);
    elements = nullptr;
    elementCount = 0;
    elementsReserved = 0;
}

bool CMarkup::Load(const wchar_t* xml)
{
    Release();
    if (!xml) {
        // A null text parses as an empty document with only element 0, so IsValid is true but
        // GetRoot gives an invalid node.
        xml = L"";
    }
    const size_t length = std::wcslen(xml);
    // A failed allocation reports the same message as running out of element slots.
    auto* copy = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
    if (!copy) {
        return Fail(L"File too large");
    }
    std::wmemcpy(copy, xml, length + 1);
    return Adopt(copy);
}

bool CMarkup::LoadFromMem(const BYTE* data, DWORD size, int encoding)
{
    Release();
    wchar_t* decoded = nullptr;
    if (!DecodeMarkupText(data, size, encoding, decoded)) {
        return false;
    }
    return Adopt(decoded);
}

bool CMarkup::LoadFromFile(const wchar_t* name, int encoding)
{
    Release();
    std::vector<BYTE> bytes;
    // The installed reader answers null on success or a failure message, which becomes this
    // markup's error. The bytes read are then decoded as LoadFromMem decodes them.
    if (const wchar_t* failure = GetMarkupFileReader()(name ? name : L"", bytes)) {
        return Fail(failure);
    }
    return LoadFromMem(bytes.data(), static_cast<DWORD>(bytes.size()), encoding);
}

bool CMarkup::Adopt(wchar_t* parsedText)
{
    text = parsedText;
    // A parse failure frees the text and the elements but keeps the message and location that Fail
    // wrote, so IsValid turns false while the error can still be read.
    if (!Parse()) {
        Release();
        return false;
    }
    return true;
}

void CMarkup::GetLastErrorMessage(wchar_t* buffer, size_t size) const
{
    copyTerminated(buffer, size, errorMessage);
}

void CMarkup::GetLastErrorLocation(wchar_t* buffer, size_t size) const
{
    copyTerminated(buffer, size, errorLocation);
}

CMarkupNode CMarkup::GetRoot()
{
    // A root needs a second element, because element 0 is the document. Only the first top-level
    // element is returned; any further top-level elements are its siblings.
    return elementCount > 1 ? CMarkupNode(this, 1) : CMarkupNode();
}

bool CMarkup::Fail(const wchar_t* message, const wchar_t* location)
{
    copyTerminated(errorMessage, sizeof(errorMessage) / sizeof(wchar_t), message);
    copyTerminated(errorLocation, sizeof(errorLocation) / sizeof(wchar_t), location ? location : L"");
    return false;
}

ULONG CMarkup::ReserveElement()
{
    if (elementCount >= elementsReserved) {
        // Grows by half plus 500; ULONG offsets cap a text long before this wraps.
        const ULONG reserve = elementsReserved + elementsReserved / 2 + 500;
        void* block = std::realloc(elements, size_t(reserve) * sizeof(Element));
        if (!block) {
            return 0;
        }
        elements = static_cast<Element*>(block);
        elementsReserved = reserve;
    }
    // An index of 0 can signal failure because the first call, in Parse, takes slot 0 for the
    // document.
    return elementCount++;
}

bool CMarkup::Parse()
{
    std::free(elements);
    elements = nullptr;
    elementCount = 0;
    elementsReserved = 0;
    ReserveElement(); // element 0 is the document itself
    elements[0] = Element{0, 0, 0, 0, 0};
    // Cleared before parsing, so a successful load leaves no earlier message behind.
    errorMessage[0] = L'\0';
    errorLocation[0] = L'\0';
    wchar_t* p = text;
    return ParseElementList(p, 0);
}

// The element lists are walked with a stack of their own rather than by
// recursion, so a deeply nested document cannot exhaust the thread's stack.
bool CMarkup::ParseElementList(wchar_t*& p, ULONG parent)
{
    // Each entry is one open element list: its parent's index, its last element so far, and the
    // name and content end of its element whose end tag is still awaited. The bottom entry is the
    // document's list.
    std::vector<OpenList> lists;
    lists.push_back(OpenList{parent, 0, nullptr, 0, nullptr, nullptr});
    for (;;) {
        OpenList& list = lists.back();
        bool listEnded = false;
        // The end of text ends a list only at the document level or among the root's children
        // (parent 0 or 1). Deeper down, a missing end tag fails as "Expected start tag".
        if (*p == L'\0' && list.parent <= 1) {
            listEnded = true; // an unclosed top-level element is accepted
        } else {
            skipWhitespace(p);
            if (*p != L'<') {
                return Fail(L"Expected start tag", p);
            }
            listEnded = p[1] == L'/'; // the parent's end tag
        }
        // On "</" the current list is popped, and the end tag is matched against the open element
        // that the enclosing list holds.
        if (listEnded) {
            lists.pop_back();
            if (lists.empty()) {
                return true;
            }
            if (!CloseElement(p, lists.back())) {
                return false;
            }
            continue;
        }
        *p++ = L'\0';
        // The '<' has just become a terminator, which ends any text before it in place. Blanks are
        // allowed between the '<' and the name.
        skipWhitespace(p);
        // Comments and processing instructions (the XML declaration too) make nothing.
        if (*p == L'!' || *p == L'?') {
            // A comment ends at the first "->" and a processing instruction at the first "?>".
            // Without one, the rest of the text is skipped and the next pass sees the end of text.
            const wchar_t close = *p == L'!' ? L'-' : L'?';
            while (*p && !(p[0] == close && p[1] == L'>')) {
                ++p;
            }
            if (*p) {
                p += 2;
            }
            skipWhitespace(p);
            continue;
        }

        const ULONG index = ReserveElement();
        if (index == 0) {
            return Fail(L"File too large", p);
        }
        // Only the name offset is known now. data is set once the start tag's end is found, and
        // child and next are set when later elements link to this one.
        elements[index] = Element{ULONG(p - text), 0, 0, list.parent, 0};
        // The element is linked after the previous sibling, or as the parent's first child. For
        // parent 0 this makes the first top-level element the document's child.
        if (list.previous != 0) {
            elements[list.previous].next = index;
        } else {
            elements[list.parent].child = index;
        }
        list.previous = index;

        const wchar_t* name = p;
        skipName(p);
        wchar_t* nameEnd = p;
        if (*p == L'\0') {
            return Fail(L"Error parsing element name", p);
        }
        if (!ParseAttributes(p)) {
            return false;
        }
        skipWhitespace(p);
        // A self-closing element: data is the offset of the '/', which bounds MapAttributes. No
        // list is opened, and parsing goes on with the siblings.
        if (p[0] == L'/' && p[1] == L'>') {
            elements[index].data = ULONG(p - text);
            *p = L'\0';
            p += 2;
            *nameEnd = L'\0';
            skipWhitespace(p);
            continue;
        }
        if (*p != L'>') {
            return Fail(L"Expected start-tag closing", p);
        }
        // data is the offset right after the '>'. The content is decoded in place from there up to
        // the next '<'.
        elements[index].data = ULONG(p - text + 1);
        wchar_t* dest = ++p;
        *nameEnd = L'\0'; // the '>' right after a name, if that ended it
        ParseData(p, dest, L'<');
        // At the end of text inside a top-level or root-child element, the element is accepted
        // without an end tag: its list is popped, and CloseElement finds no "</" and only skips
        // blanks.
        if (*p == L'\0' && list.parent <= 1) {
            // Ends this list; the enclosing element takes it from here.
            lists.pop_back();
            if (lists.empty()) {
                return true;
            }
            if (!CloseElement(p, lists.back())) {
                return false;
            }
            continue;
        }
        if (*p != L'<') {
            return Fail(L"Expected end-tag start", p);
        }
        // The open element's name and content end are kept on the list that holds it, because its
        // end tag is met only after its children's list has been popped.
        list.name = name;
        list.nameLength = size_t(nameEnd - name);
        list.nameEnd = nameEnd;
        list.dest = dest;
        // Children follow, so a list for them is pushed. list is not used after the push, which
        // may move the vector's entries.
        if (p[1] != L'/') {
            lists.push_back(OpenList{index, 0, nullptr, 0, nullptr, nullptr}); // the children
            continue;
        }
        // The element holds only text, so its end tag follows at once.
        if (!CloseElement(p, list)) {
            return false;
        }
    }
}

bool CMarkup::CloseElement(wchar_t*& p, const OpenList& list)
{
    // Terminates the decoded content at dest and overwrites the '<'. The name is compared over the
    // open name's length, and then only blanks and '>' may follow, so "</ab>" for an element "a"
    // fails at the 'b'.
    if (p[0] == L'<' && p[1] == L'/') {
        *list.dest = L'\0';
        *p = L'\0';
        p += 2;
        skipWhitespace(p);
        if (std::wcsncmp(p, list.name, list.nameLength) != 0) {
            return Fail(L"Unmatched closing tag", p);
        }
        p += list.nameLength;
        skipWhitespace(p);
        if (*p != L'>') {
            return Fail(L"Unmatched closing tag", p);
        }
        ++p;
    }
    skipWhitespace(p);
    return true;
}

bool CMarkup::ParseAttributes(wchar_t*& p)
{
    // A '>' right after the name is left to the caller, which terminates the name there.
    if (*p == L'>') {
        return true;
    }
    // Whatever ends the name is overwritten, a '/' too: "<a/>" is a start tag.
    *p++ = L'\0';
    skipWhitespace(p);
    // Each name is terminated in place, its '=' turned into a blank and its value decoded. The
    // loop stops at a terminator, a '>' or a '/'.
    while (*p != L'\0' && *p != L'>' && *p != L'/') {
        skipName(p);
        wchar_t* nameEnd = p;
        skipWhitespace(p);
        // If nothing separates the name from the '=', nameEnd is the '=' itself: it is blanked
        // first and then terminated, so x="1" gives the name "x".
        if (*p != L'=') {
            return Fail(L"Error while parsing attributes", p);
        }
        *p++ = L' ';
        *nameEnd = L'\0';
        skipWhitespace(p);
        if (*p != L'"') {
            return Fail(L"Expected attribute value", p);
        }
        wchar_t* dest = ++p;
        ParseData(p, dest, L'"');
        // The end of text came before the closing quote.
        if (*p == L'\0') {
            return Fail(L"Error while parsing attribute string", p);
        }
        *dest = L'\0';
        // When decoding shortened the value, the closing quote becomes a blank that MapAttributes
        // skips; otherwise dest is the quote, already overwritten by the terminator. Example:
        // "x&lt;y" shrinks from 6 characters to 3.
        if (p != dest) {
            *p = L' ';
        }
        ++p;
        skipWhitespace(p);
    }
    return true;
}

void CMarkup::ParseData(wchar_t*& p, wchar_t*& dest, wchar_t end)
{
    while (*p != L'\0' && *p != end) {
        if (*p == L'&') {
            // Runs of entities are decoded one after another. Each call moves p past the '&' and,
            // when the entity is known, past its name.
            while (*p == L'&') {
                decodeEntity(++p, dest);
            }
            continue; // the end character or the end of text may follow
        }
        *dest++ = *p++;
    }
    // Blanks over what the decoding freed, so the attribute walk can step over it.
    for (wchar_t* fill = dest; fill < p; ++fill) {
        *fill = L' ';
    }
}

// ---- CMarkupNode ----

CMarkupNode::CMarkupNode() : index(0), attributeCount(0), attributes(), owner(nullptr) {}

CMarkupNode::CMarkupNode(CMarkup* owner, int index) : index(index), attributeCount(0), attributes(), owner(owner) {}

const wchar_t* CMarkupNode::GetName() const
{
    return owner ? owner->text + owner->elements[index].start : nullptr;
}

CMarkupNode CMarkupNode::Linked(ULONG target) const
{
    return target ? CMarkupNode(owner, int(target)) : CMarkupNode();
}

CMarkupNode CMarkupNode::GetSibling() const
{
    return owner ? Linked(owner->elements[index].next) : CMarkupNode();
}

CMarkupNode CMarkupNode::GetChild() const
{
    return owner ? Linked(owner->elements[index].child) : CMarkupNode();
}

CMarkupNode CMarkupNode::GetParent() const
{
    return owner ? Linked(owner->elements[index].parent) : CMarkupNode();
}

bool CMarkupNode::HasChildren() const
{
    return owner && owner->elements[index].child != 0;
}

void CMarkupNode::MapAttributes()
{
    // Scans from just after the name's terminator up to the data offset. Each name runs to its
    // terminator, blanks lead to the value's opening quote, and the value runs to its terminator.
    // The scan stops at the 64th attribute or at the first text not shaped this way.
    attributeCount = 0;
    const wchar_t* base = owner->text;
    const CMarkup::Element& element = owner->elements[index];
    const wchar_t* end = base + element.data;
    const wchar_t* p = base + element.start;
    p += std::wcslen(p) + 1; // past the name and what ended it
    while (attributeCount < kMaxAttributes) {
        skipWhitespace(p, end);
        if (p >= end || *p == L'>' || *p == L'/') {
            return;
        }
        const wchar_t* name = p;
        while (p < end && *p) {
            ++p;
        }
        ++p;
        // The '=' became a blank; the value follows its double quote.
        skipWhitespace(p, end);
        if (p >= end || *p != L'"') {
            return;
        }
        const wchar_t* value = ++p;
        while (p < end && *p) {
            ++p;
        }
        ++p;
        attributes[attributeCount++] = Attribute{ULONG(name - base), ULONG(value - base)};
    }
}

int CMarkupNode::GetAttributeCount()
{
    if (!owner) {
        return 0;
    }
    // A count of 0 also means "not yet mapped", so an element without attributes is scanned again
    // on every query.
    if (attributeCount == 0) {
        MapAttributes();
    }
    return attributeCount;
}

bool CMarkupNode::HasAttributes()
{
    return GetAttributeCount() > 0;
}

const wchar_t* CMarkupNode::GetAttributeName(int i)
{
    if (!owner) {
        return nullptr;
    }
    if (i < 0 || i >= GetAttributeCount()) {
        return L"";
    }
    return owner->text + attributes[i].name;
}

const wchar_t* CMarkupNode::GetAttributeValue(int i)
{
    if (!owner) {
        return nullptr;
    }
    if (i < 0 || i >= GetAttributeCount()) {
        return L"";
    }
    return owner->text + attributes[i].value;
}

const wchar_t* CMarkupNode::GetAttributeValue(const wchar_t* name)
{
    if (!owner || !name) {
        return nullptr;
    }
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        if (std::wcscmp(owner->text + attributes[i].name, name) == 0) {
            return owner->text + attributes[i].value;
        }
    }
    return nullptr;
}

bool CMarkupNode::GetAttributeValue(const wchar_t* name, wchar_t* buffer, size_t size)
{
    // An invalid node or a null name also answers false, and buffer is then left untouched.
    const wchar_t* value = GetAttributeValue(name);
    if (!value) {
        return false;
    }
    copyTerminated(buffer, size, value);
    return true;
}

} // namespace SkinUI
