/*
 * Walks a skin's element tree depth-first for a visitor and checks it against the limits in
 * skin_walk.h. WalkLevel passes each element to BeginElement, recurses into its children on Enter,
 * and then calls EndElement. An "Include" is replaced by its loaded document, which is walked at
 * the same depth once per count between BeginDocument and EndDocument. The element and include
 * counters live on the SkinWalk, so they add up over one whole walk, and the first limit passed
 * records a message and stops every level.
 */
#include "ui/core/skin/skin_walk.h"

#include <cwchar>

#include "ui/core/skin/skin_number_text.h"

namespace SkinUI
{

bool SkinWalk::WalkChildren(CMarkupNode element)
{
    return WalkLevel(element, 1, 0);
}

bool SkinWalk::Fail(const wchar_t* message, const wchar_t* location)
{
    errorMessage = message;
    errorLocation = location != nullptr ? location : L"";
    return false;
}

// The walk recurses once per element level and once per include, both
// bounded, so a skin cannot run the stack out.
bool SkinWalk::WalkLevel(CMarkupNode parent, int depth, int includeDepth)
{
    for (CMarkupNode node = parent.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* tag = node.GetName();
        // These elements neither count toward the limits nor reach the visitor.
        if (wcscmp(tag, L"Image") == 0 || wcscmp(tag, L"Font") == 0 || wcscmp(tag, L"Default") == 0)
            continue;
        if (wcscmp(tag, L"Include") == 0) {
            if (!WalkInclude(node, depth, includeDepth))
                return false;
            continue;
        }
        // Includes add no depth. This check comes before counting, so an element at depth 65 fails
        // before it is counted or visited.
        if (depth > kMaxSkinDepth)
            return Fail(L"Skin nested too deep", tag);
        // Elements that a visitor skips still count here; the elements inside them do not.
        if (++elements > kMaxSkinElements)
            return Fail(L"Too many elements in skin", tag);
        const SkinWalkStep step = visitor.BeginElement(node);
        if (step == SkinWalkStep::EndLevel)
            return true;
        if (step == SkinWalkStep::Skip)
            continue;
        if (!WalkLevel(node, depth + 1, includeDepth))
            return false;
        if (visitor.EndElement(node) == SkinWalkStep::EndLevel)
            return true;
    }
    return true;
}

bool SkinWalk::WalkInclude(CMarkupNode include, int depth, int includeDepth)
{
    if (!include.HasAttributes())
        return true;
    // Both values are read through a buffer of 499 characters, as longer ones are cut.
    wchar_t buffer[500] = {};
    // A missing count means one copy. A count that reads as 0 or less, or a missing source, adds
    // nothing.
    int count = 1;
    if (include.GetAttributeValue(L"count", buffer, 499))
        count = ReadSkinDecimal(buffer);
    buffer[0] = L'\0';
    if (!include.GetAttributeValue(L"source", buffer, 499) || count <= 0)
        return true;
    buffer[499] = L'\0';
    if (includeDepth + 1 > kMaxSkinIncludeDepth)
        return Fail(L"Include nested too deep", buffer);
    // Written as a subtraction so that a huge count cannot overflow the sum: with 60 includes so
    // far, a count of 5 fails.
    if (count > kMaxSkinIncludes - includes)
        return Fail(L"Too many includes", buffer);
    // The count is reserved before loading, so an include that fails to load still uses it up.
    includes += count;
    CMarkup document;
    if (!visitor.LoadInclude(buffer, document))
        return true;
    // The document is loaded once and walked count times.
    for (int i = 0; i < count; ++i) {
        visitor.BeginDocument(document.GetRoot());
        if (!WalkLevel(document.GetRoot(), depth, includeDepth + 1))
            return false; // the visitor gives up the whole build, open documents included
        visitor.EndDocument();
    }
    return true;
}

} // namespace SkinUI
