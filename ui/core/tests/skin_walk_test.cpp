// The walk the dialog builder follows: elements in order with includes in
// place, and the limits that stop hostile skins. Natively, with a visitor
// that writes down what it is told.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/core/skin/skin_walk.h"

using namespace SkinUI;

namespace
{

// Writes every visitor call into log: "[" and the root's name when a document begins, "]" when it
// ends, "<" and the name when an element begins, ">" and the name when it ends. An element named
// skipTag answers Skip and one named endLevelTag answers EndLevel; all others answer Enter.
class Recorder : public ISkinWalkVisitor
{
public:
    // Include source mapped to XML text. LoadInclude answers false for any source that is not a
    // key here.
    std::map<std::wstring, std::wstring> documents; // include sources
    std::wstring log;
    std::wstring skipTag, endLevelTag;

    // In the first test, "missing.xml" is absent from this map. The expected log shows that a
    // false answer leaves no trace and the walk goes on with the next element.
    bool LoadInclude(const wchar_t* source, CMarkup& document) override
    {
        const auto found = documents.find(source);
        return found != documents.end() && document.Load(found->second.c_str());
    }
    void BeginDocument(CMarkupNode root) override { log += L"[" + std::wstring(root.GetName()); }
    void EndDocument() override { log += L"]"; }
    // The name is logged before the answer is chosen, so skipped and level-ending elements still
    // show their "<" entry. The expected logs show they get no ">" entry.
    SkinWalkStep BeginElement(CMarkupNode element) override
    {
        log += L"<" + std::wstring(element.GetName());
        if (skipTag == element.GetName())
            return SkinWalkStep::Skip;
        return endLevelTag == element.GetName() ? SkinWalkStep::EndLevel : SkinWalkStep::Enter;
    }
    SkinWalkStep EndElement(CMarkupNode element) override
    {
        log += L">" + std::wstring(element.GetName());
        return SkinWalkStep::Enter;
    }
};

// Builds levels elements of one tag, each inside the one before. For example, Nested(L"L", 2)
// gives "<L><L></L></L>".
std::wstring Nested(const std::wstring& tag, int levels)
{
    std::wstring open, close;
    for (int i = 0; i < levels; ++i) {
        open += L"<" + tag + L">";
        close += L"</" + tag + L">";
    }
    return open + close;
}

// Walks the root element's children of xml: true, or false with the message.
bool Walk(Recorder& visitor, const std::wstring& xml, std::wstring* message = nullptr, std::wstring* location = nullptr)
{
    CMarkup markup;
    // A test text that fails to parse shows up as its own failure here, not as a walk result.
    EXPECT_TRUE(markup.Load(xml.c_str()));
    SkinWalk walk(visitor);
    // Message and location are read after the walk, so on success they hold whatever the walk
    // reports when nothing failed.
    const bool walked = walk.WalkChildren(markup.GetRoot());
    if (message)
        *message = walk.GetErrorMessage();
    if (location)
        *location = walk.GetErrorLocation();
    return walked;
}

// Font, Image and Include never reach BeginElement in the expected log. The include with count="2"
// puts row.xml's document in place twice. The include without a source leaves nothing.
TEST(SkinWalk, ElementsInOrderWithIncludesInPlace)
{
    Recorder r;
    r.documents[L"row.xml"] = L"<Row><B /><Image name=\"x\" /></Row>";
    r.skipTag = L"S";
    ASSERT_TRUE(Walk(r, L"<Window><Font name=\"f\" /><A><Include source=\"row.xml\" count=\"2\" /><S><C /></S></A>"
                        L"<Include source=\"missing.xml\" /><Include count=\"3\" /><D /></Window>"));
    // S is skipped with its child C, so C never appears. A closes after S, then D opens and
    // closes.
    EXPECT_EQ(r.log, L"<A[Row<B>B][Row<B>B]<S>A<D>D");

    Recorder ends;
    ends.endLevelTag = L"B";
    // B answers EndLevel, so C is never visited and A's level closes at once. D, at the root's
    // level, is still walked.
    ASSERT_TRUE(Walk(ends, L"<Window><A><B /><C /></A><D /></Window>"));
    EXPECT_EQ(ends.log, L"<A<B>A<D>D");
}

TEST(SkinWalk, LimitsStopTheWalkWithTheirMessage)
{
    struct Case {
        const char* what;
        std::wstring xml;
        std::wstring message, location;
    };
    // kMaxSkinElements + 1 empty elements: one past the element limit.
    std::wstring elements = L"<Window>";
    for (int i = 0; i <= kMaxSkinElements; ++i)
        elements += L"<E />";
    elements += L"</Window>";
    const Case cases[] = {
        {"self include", L"<Window><A><Include source=\"self.xml\" /></A></Window>", L"Include nested too deep",
         L"self.xml"},
        {"a count of 2^31 - 1", L"<Window><Include source=\"row.xml\" count=\"2147483647\" /></Window>",
         L"Too many includes", L"row.xml"},
        {"includes over all",
         L"<Window><Include source=\"row.xml\" count=\"60\" /><Include source=\"row.xml\" "
         L"count=\"5\" /></Window>",
         L"Too many includes", L"row.xml"},
        {"one level too deep", L"<Window>" + Nested(L"L", kMaxSkinDepth + 1) + L"</Window>", L"Skin nested too deep",
         L"L"},
        {"2,000 levels", L"<Window>" + Nested(L"L", 2000) + L"</Window>", L"Skin nested too deep", L"L"},
        {"too many elements", elements, L"Too many elements in skin", L"E"},
    };
    for (const Case& c : cases) {
        // A fresh Recorder per case, so no log or document carries over from the case before.
        Recorder r;
        r.documents[L"self.xml"] = L"<Window><A><Include source=\"self.xml\" /></A></Window>";
        r.documents[L"row.xml"] = L"<Row><B /></Row>";
        std::wstring message, location;
        EXPECT_FALSE(Walk(r, c.xml, &message, &location)) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(location, c.location) << c.what;
    }

    // At the limits themselves the walk goes through.
    Recorder deepest;
    // Exactly kMaxSkinDepth levels still walk; one more level fails in the cases above.
    EXPECT_TRUE(Walk(deepest, L"<Window>" + Nested(L"L", kMaxSkinDepth) + L"</Window>"));
    Recorder includes;
    includes.documents[L"row.xml"] = L"<Row><B /></Row>";
    // 64 copies of one include pass, so the limit on all includes together lies between 64 and the
    // 65 of the case above.
    EXPECT_TRUE(Walk(includes, L"<Window><Include source=\"row.xml\" count=\"64\" /></Window>"));
    Recorder chain; // d0.xml includes d1.xml includes ... d7.xml: eight documents deep
    const auto name = [](int i) { return L"d" + std::to_wstring(i) + L".xml"; };
    for (int i = 0; i + 1 < kMaxSkinIncludeDepth; ++i)
        chain.documents[name(i)] = L"<R><Include source=\"" + name(i + 1) + L"\" /></R>";
    chain.documents[name(kMaxSkinIncludeDepth - 1)] = L"<R><B /></R>";
    EXPECT_TRUE(Walk(chain, L"<Window><Include source=\"d0.xml\" /></Window>"));
    // The deepest document now includes one more. The walk fails on the depth limit before the
    // absent "d8.xml" would be looked up.
    chain.documents[name(kMaxSkinIncludeDepth - 1)] = L"<R><Include source=\"d8.xml\" /></R>";
    std::wstring message;
    EXPECT_FALSE(Walk(chain, L"<Window><Include source=\"d0.xml\" /></Window>", &message));
    EXPECT_EQ(message, L"Include nested too deep");
}

} // namespace
