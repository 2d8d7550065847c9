/*
 * Gives the parser's tests, fuzzer and benchmark three kinds of help: turning a CMarkup's last
 * error message and location into wide strings, visiting every parsed element with an explicit
 * stack, and one sample skin document. walkAll needs a markup that has already been loaded,
 * because it starts at GetRoot and follows sibling and child links.
 */
#pragma once

// Helpers shared by the skin parser's tests, fuzzer and benchmark.

#include "ui/core/skin/ui_markup.h"

#include <cwchar>
#include <string>
#include <vector>

namespace markup_test
{

inline std::wstring lastError(const SkinUI::CMarkup& markup)
{
    // The same size goes to GetLastErrorMessage as the array holds, so the parser never writes
    // past it.
    wchar_t buffer[100];
    markup.GetLastErrorMessage(buffer, 100);
    return buffer;
}

inline std::wstring lastLocation(const SkinUI::CMarkup& markup)
{
    // Locations are short, so 50 characters are enough here; the size passed must stay equal to
    // the array's.
    wchar_t buffer[50];
    markup.GetLastErrorLocation(buffer, 50);
    return buffer;
}

// Visits every element and attribute without recursion (documents may nest
// deeply); answers the number of elements.
inline size_t walkAll(SkinUI::CMarkup& markup)
{
    size_t elements = 0;
    std::vector<SkinUI::CMarkupNode> pending;
    // The top-level siblings go on the stack first, so a document with more than one root element
    // is fully counted.
    for (SkinUI::CMarkupNode top = markup.GetRoot(); top.IsValid(); top = top.GetSibling()) {
        pending.push_back(top);
    }
    // The stack is last-in-first-out, so the visit is depth-first with later siblings first; the
    // order does not matter, because only the total is returned.
    while (!pending.empty()) {
        SkinUI::CMarkupNode node = pending.back();
        pending.pop_back();
        ++elements;
        // The volatile store makes each wcslen really run, so every name and value pointer is read
        // to its terminator even though the sum is thrown away.
        volatile size_t sink = std::wcslen(node.GetName());
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            sink = sink + std::wcslen(node.GetAttributeName(i)) + std::wcslen(node.GetAttributeValue(i));
        }
        (void)sink;
        for (SkinUI::CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
            pending.push_back(child);
        }
    }
    return elements;
}

// A skin in the shape the capture windows use: declaration, comments,
// resources, nested layouts, entities.
inline std::string sampleSkin()
{
    // The document mixes predefined entities with &copy;, which XML does not predefine, and has a
    // processing instruction among the children and text before the first child. It also has
    // single-quoted values inside a double-quoted attribute and both empty and self-closing
    // elements.
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
           "<!-- start window -->\n"
           "<Window size=\"400,300\" caption=\"0,0,0,32\" roundcorner=\"4,4\">\n"
           "  <Font name=\"Tahoma\" size=\"12\" bold=\"true\" default=\"true\" />\n"
           "  <Image name=\"bk.png\" mask=\"#FFFF00FF\" />\n"
           "  <Default name=\"Button\" value=\"bkcolor=&quot;#FF000000&quot;\" />\n"
           "  <VerticalLayout bkcolor=\"#FFF0F0F0\">text before the children &amp; more\n"
           "    <Label text=\"Tom &amp; Jerry &lt;3 &copy;\" name=\"title\"/>\n"
           "    <Button name=\"btnOK\" text=\"\xE7\xA1\xAE\xE5\xAE\x9A\" normalimage=\"file='ok.png' "
           "dest='0,0,60,24'\"></Button>\n"
           "    <?pi skip?>\n"
           "    <Control />\n"
           "    <Control width=\"10\"/>\n"
           "  </VerticalLayout>\n"
           "</Window>\n";
}

} // namespace markup_test
