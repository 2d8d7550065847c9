#include "capture/xml_nesting.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace capture
{

namespace
{

// Bytes a UTF-8 character takes from its first byte, as TinyXML steps them.
int Utf8Length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// TinyXML takes every byte from 127 up for a letter.
bool IsAlpha(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 127 || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

bool IsAlphaNum(char c)
{
    return IsAlpha(c) || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One pass over the text. The innermost open elements are a stack instead
// of TinyXML's recursion; each step mirrors one of TinyXML's parse functions.
class NestingWalk
{
public:
    NestingWalk(const std::string& text, int limit) : text(text), end(std::strlen(text.c_str())), limit(limit) {}

    int Run();

private:
    enum class Step { Go, Stop, Unreadable, TooDeep };
    struct Span {
        size_t start;
        size_t length;
    };

    bool More() const { return at < end; }
    char Peek(size_t ahead = 0) const { return at + ahead < end ? text[at + ahead] : '\0'; }
    bool StartsWith(const char* tag, bool ignoreCase = false) const;
    bool SameSpan(Span a, Span b) const
    {
        return a.length == b.length && text.compare(a.start, a.length, text, b.start, b.length) == 0;
    }

    void SkipWhiteSpace();
    bool ReadName();
    Step GetChar();
    Step GetEntity();
    Step ReadText(const char* endTag, bool trimWhiteSpace);
    Step Attribute(Span* name);
    Step Node();
    Step Element();
    Step Text();
    Step EndTag();
    Step Declaration();
    Step Comment();
    Step Cdata();
    Step Unknown();

    const std::string& text;
    const size_t end; // TinyXML reads a C string: the first NUL ends the text
    const int limit;
    size_t at = 0;
    std::vector<Span> open; // names of the open elements, outermost first
    int deepest = 0;
};

bool NestingWalk::StartsWith(const char* tag, bool ignoreCase) const
{
    for (size_t i = 0; tag[i] != '\0'; ++i) {
        const char c = Peek(i);
        if (c == '\0' || (ignoreCase ? Lower(c) != Lower(tag[i]) : c != tag[i]))
            return false;
    }
    return true;
}

void NestingWalk::SkipWhiteSpace()
{
    while (More()) {
        // Byte-order marks and the two non-characters U+FFFE and U+FFFF count as blanks.
        if (StartsWith("\xEF\xBB\xBF") || StartsWith("\xEF\xBF\xBE") || StartsWith("\xEF\xBF\xBF"))
            at += 3;
        else if (IsWhiteSpace(Peek()))
            ++at;
        else
            break;
    }
}

bool NestingWalk::ReadName()
{
    if (!More() || !(IsAlpha(Peek()) || Peek() == '_'))
        return false;
    while (More() && (IsAlphaNum(Peek()) || std::strchr("_-.:", Peek()) != nullptr))
        ++at;
    return true;
}

// A character of text: an entity, or a UTF-8 character taken whole, with
// whatever bytes its first byte claims.
NestingWalk::Step NestingWalk::GetChar()
{
    const int length = Utf8Length(static_cast<unsigned char>(Peek()));
    if (length == 1)
        return Peek() == '&' ? GetEntity() : (++at, Step::Go);
    if (at + length > end)
        return Step::Unreadable; // TinyXML would step over the end of its text
    at += length;
    return Step::Go;
}

NestingWalk::Step NestingWalk::GetEntity()
{
    if (Peek(1) == '#' && Peek(2) != '\0') {
        // A character reference runs to the next ';' and holds only digits.
        const bool hex = Peek(2) == 'x';
        if (hex && Peek(3) == '\0')
            return Step::Stop;
        const size_t semicolon = text.find(';', at + (hex ? 3 : 2));
        if (semicolon == std::string::npos || semicolon >= end)
            return Step::Stop;
        for (size_t q = semicolon - 1; text[q] != (hex ? 'x' : '#'); --q) {
            if (!(hex ? IsHexDigit(text[q]) : (text[q] >= '0' && text[q] <= '9')))
                return Step::Stop;
        }
        at = semicolon + 1;
        return Step::Go;
    }
    for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (StartsWith(entity)) {
            at += std::strlen(entity);
            return Step::Go;
        }
    }
    ++at;
    return Step::Go;
}

// Up to endTag and past it; the text must go on after it.
NestingWalk::Step NestingWalk::ReadText(const char* endTag, bool trimWhiteSpace)
{
    if (trimWhiteSpace)
        SkipWhiteSpace();
    while (More() && !StartsWith(endTag)) {
        if (trimWhiteSpace && IsWhiteSpace(Peek())) {
            ++at;
            continue;
        }
        const Step step = GetChar();
        if (step != Step::Go)
            return step;
    }
    if (More())
        at += std::strlen(endTag);
    return More() ? Step::Go : Step::Stop;
}

// name = value, the value quoted with either quote or bare.
NestingWalk::Step NestingWalk::Attribute(Span* name)
{
    SkipWhiteSpace();
    const size_t nameStart = at;
    if (!ReadName() || !More())
        return Step::Stop;
    if (name != nullptr)
        *name = Span{nameStart, at - nameStart};
    SkipWhiteSpace();
    if (!More() || Peek() != '=')
        return Step::Stop;
    ++at;
    SkipWhiteSpace();
    if (!More())
        return Step::Stop;
    const char quote = Peek();
    if (quote == '"' || quote == '\'') {
        ++at;
        const char endTag[] = {quote, '\0'};
        return ReadText(endTag, false);
    }
    while (More() && !IsWhiteSpace(Peek()) && Peek() != '/' && Peek() != '>') {
        if (Peek() == '"' || Peek() == '\'')
            return Step::Stop; // a closing quote without an opening one
        ++at;
    }
    return Step::Go;
}

// Whatever starts at this '<', told apart as TinyXML does.
NestingWalk::Step NestingWalk::Node()
{
    if (StartsWith("<?xml", true))
        return Declaration();
    if (StartsWith("<!--"))
        return Comment();
    if (StartsWith("<![CDATA["))
        return Cdata();
    if (StartsWith("<!"))
        return Unknown();
    if (IsAlpha(Peek(1)) || Peek(1) == '_')
        return Element();
    return Unknown();
}

// A start tag: an empty element, or one more open element.
NestingWalk::Step NestingWalk::Element()
{
    // TinyXML links an element into its tree even when its tag turns out broken.
    deepest = std::max(deepest, static_cast<int>(open.size()) + 1);
    if (deepest > limit)
        return Step::TooDeep;
    ++at;
    SkipWhiteSpace();
    const size_t nameStart = at;
    if (!ReadName() || !More())
        return Step::Stop;
    const Span name{nameStart, at - nameStart};
    std::vector<Span> attributes;
    while (More()) {
        SkipWhiteSpace();
        if (!More())
            return Step::Stop;
        if (Peek() == '/') {
            ++at;
            if (Peek() != '>')
                return Step::Stop;
            ++at;
            return Step::Go;
        }
        if (Peek() == '>') {
            ++at;
            open.push_back(name);
            return Step::Go;
        }
        Span attribute{0, 0};
        const Step step = Attribute(&attribute);
        if (step != Step::Go)
            return step;
        if (!More())
            return Step::Stop;
        for (const Span& earlier : attributes) {
            if (SameSpan(earlier, attribute))
                return Step::Stop; // TinyXML refuses a repeated attribute
        }
        attributes.push_back(attribute);
    }
    return Step::Stop;
}

// Text content up to the next '<', which stays.
NestingWalk::Step NestingWalk::Text()
{
    const Step step = ReadText("<", true);
    if (step == Step::Go)
        --at;
    return step;
}

// "</" and the innermost open element's name, blanks, '>'.
NestingWalk::Step NestingWalk::EndTag()
{
    const Span name = open.back();
    if (at + 2 + name.length > end || text.compare(at + 2, name.length, text, name.start, name.length) != 0)
        return Step::Stop;
    at += 2 + name.length;
    SkipWhiteSpace();
    if (Peek() != '>')
        return Step::Stop;
    ++at;
    open.pop_back();
    return Step::Go;
}

// "<?xml", then version, encoding and standalone as attributes, anything else
// skipped word by word, up to '>'.
NestingWalk::Step NestingWalk::Declaration()
{
    at += 5;
    while (More()) {
        if (Peek() == '>') {
            ++at;
            return Step::Go;
        }
        SkipWhiteSpace();
        if (!More())
            break;
        if (StartsWith("version", true) || StartsWith("encoding", true) || StartsWith("standalone", true)) {
            const Step step = Attribute(nullptr);
            if (step != Step::Go)
                return step;
        } else {
            while (More() && Peek() != '>' && !IsWhiteSpace(Peek()))
                ++at;
        }
    }
    return Step::Stop;
}

NestingWalk::Step NestingWalk::Comment()
{
    at += 4;
    while (More() && !StartsWith("-->"))
        ++at;
    if (More())
        at += 3;
    return Step::Go;
}

NestingWalk::Step NestingWalk::Cdata()
{
    at += 9;
    while (More() && !StartsWith("]]>"))
        ++at;
    return ReadText("]]>", false);
}

NestingWalk::Step NestingWalk::Unknown()
{
    ++at;
    while (More() && Peek() != '>')
        ++at;
    if (More())
        ++at;
    return Step::Go;
}

int NestingWalk::Run()
{
    Step step = Step::Go;
    while (step == Step::Go) {
        SkipWhiteSpace();
        if (open.empty()) {
            // Between top-level nodes: anything but a tag ends the document.
            if (!More() || Peek() != '<')
                break;
            step = Node();
        } else if (!More()) {
            step = Step::Stop; // an element's content cut by the end
        } else if (Peek() != '<') {
            step = Text();
        } else if (StartsWith("</")) {
            step = EndTag();
        } else {
            step = Node();
        }
    }
    if (step == Step::Unreadable)
        return kXmlUnreadable;
    if (step == Step::TooDeep)
        return limit + 1;
    return deepest;
}

} // namespace

std::string XmlTextAsLoaded(const char* bytes, size_t size)
{
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < size && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

int XmlNestingDepth(const std::string& text, int limit)
{
    return NestingWalk(text, limit).Run();
}

} // namespace capture
