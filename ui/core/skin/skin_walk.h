// The walk over a skin document that the dialog builder turns into controls:
// its elements in order, each "Include" replaced by the document it names (as
// many times as its "count" says), "Image", "Font" and "Default" left to the
// resource pass. The walk keeps the limits that stop a hostile skin, one that
// includes itself, nests thousands of levels deep or asks for billions of
// copies, with a message the builder reports. Portable: the native tree walks
// skins under the sanitizers and the fuzzer.
#pragma once

#include <string>

#include "ui/core/skin/ui_markup.h"

namespace SkinUI
{

// Limits of one build (one CDialogBuilder::Create, includes counted in).
constexpr int kMaxSkinDepth = 64;       // element levels below the document's root element
constexpr int kMaxSkinIncludeDepth = 8; // documents included from included documents
constexpr int kMaxSkinIncludes = 64;    // documents included, each repetition of "count" counted
constexpr int kMaxSkinElements = 10000; // elements walked

// What a visitor answers for an element.
enum class SkinWalkStep {
    Enter,   // walk its children, then EndElement (after EndElement: go on with the next sibling)
    Skip,    // leave its subtree out, no EndElement
    EndLevel // leave out the rest of this level (its siblings after it)
};

// What the walk asks of the tree it builds.
class ISkinWalkVisitor
{
public:
    virtual ~ISkinWalkVisitor() = default;
    // The document an "Include" names (its "source"), into document; false
    // when it cannot be loaded (the include then adds nothing).
    virtual bool LoadInclude(const wchar_t* source, CMarkup& document) = 0;
    // An included document's elements follow, at the level of the "Include".
    virtual void BeginDocument(CMarkupNode root) = 0;
    virtual void EndDocument() = 0;
    virtual SkinWalkStep BeginElement(CMarkupNode element) = 0;
    virtual SkinWalkStep EndElement(CMarkupNode element) = 0;
};

class SkinWalk
{
public:
    explicit SkinWalk(ISkinWalkVisitor& visitor) : visitor(visitor) {}

    // Walks the children of element as level 1. False when a limit was
    // passed; the walk then stops at once.
    bool WalkChildren(CMarkupNode element);

    // Why the walk stopped (at most 31 characters, as the fatal message shows
    // them), and the element or source where it did.
    const std::wstring& GetErrorMessage() const { return errorMessage; }
    const std::wstring& GetErrorLocation() const { return errorLocation; }

private:
    // False once the walk has failed; true when the level ended either way.
    bool WalkLevel(CMarkupNode parent, int depth, int includeDepth);
    bool WalkInclude(CMarkupNode include, int depth, int includeDepth);
    bool Fail(const wchar_t* message, const wchar_t* location);

    ISkinWalkVisitor& visitor;
    int elements = 0;
    int includes = 0;
    std::wstring errorMessage;
    std::wstring errorLocation;
};

} // namespace SkinUI
