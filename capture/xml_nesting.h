#pragma once

// How deep TinyXML would nest the elements of a language file, measured
// without recursion. TinyXML's parser recurses once per element level, so a
// file nested thousands of levels deep overflows the stack inside the parse,
// before any check of the tree could run: the file is measured first.
//
// The walk reads the text the way TinyXML 2.6 reads it in UTF-8 mode, step
// for step (whitespace and byte-order marks, names, quoted and unquoted
// attribute values, multi-byte characters, comments, CDATA, declarations,
// unknown tags, end tags matched by name), and stops where TinyXML stops. Its
// answer is therefore the depth of the tree TinyXML builds from the text,
// including the elements it links before an error. Free of Windows types.

#include <cstddef>
#include <string>

namespace capture
{

// The text as TinyXML's LoadFile hands it to its parser: cut at the first
// NUL byte, each CR LF pair and each lone CR turned into one LF.
std::string XmlTextAsLoaded(const char* bytes, size_t size);

// Answer of XmlNestingDepth for a text TinyXML would read past its end (a
// multi-byte character cut by the end of the text).
constexpr int kXmlUnreadable = -1;

// The deepest element level of the tree (a root element is level 1; 0 when
// there is no element), or limit + 1 as soon as an element lies deeper than
// limit, or kXmlUnreadable.
int XmlNestingDepth(const std::string& text, int limit);

} // namespace capture
