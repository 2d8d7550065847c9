// Skins from anywhere, built, laid out and painted natively. The input is one
// or more documents separated by NUL bytes (UTF-8); the first is the skin,
// document i is "i.xml" to its includes. The skin is walked as the dialog
// builder walks it (includes in place, the build's limits) into a model tree
// whose elements keep their attributes; the model is laid out with the box
// layout's arithmetic, a "HorizontalLayout" as a row and every other element
// as a column (heights, widths, paddings, insets, child padding, floats with
// "pos" and "relativepos", scroll bars, separators) and every image
// description is planned against the window's paint rectangle. What this
// checks: no walk passes its limits, no arithmetic overflows (UBSan), no piece
// lies outside the paint rectangle and no tiled image takes more pieces than
// the rectangle has pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/drawing/image_description.h"
#include "ui/core/drawing/image_pieces.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"
#include "ui/core/skin/skin_walk.h"
#include "ui/core/types/saturating_int.h"

namespace
{

using namespace SkinUI;

const PixelRect kWindow{0, 0, 64, 48};
// Images planned per skin: a skin of ten thousand tiled images stays quick.
const int kImagesPlanned = 256;
const int kImageWidth = 7, kImageHeight = 5;

#define require(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            std::abort();                                                                                              \
    } while (0)

struct ModelNode {
    std::wstring tag;
    std::map<std::wstring, std::wstring> attributes; // the first value of a name stays
    std::vector<std::unique_ptr<ModelNode>> children;

    const wchar_t* Get(const wchar_t* name) const
    {
        const auto found = attributes.find(name);
        return found == attributes.end() ? nullptr : found->second.c_str();
    }
    int Number(const wchar_t* name, int fallback = 0) const
    {
        const wchar_t* v = Get(name);
        return v ? ReadSkinDecimal(v) : fallback;
    }
    CUIRect Rect(const wchar_t* name) const
    {
        int v[4] = {};
        if (const wchar_t* text = Get(name))
            ReadIntList(text, v, 4);
        return CUIRect(v[0], v[1], v[2], v[3]);
    }
    bool Flag(const wchar_t* name) const { return IsTrueText(Get(name)); }
};

// Builds the model as the dialog builder builds controls: tags starting with
// 'X' are ones nothing makes (skipped with their subtree), "End" ends its
// level, every other tag makes an element; one root per document.
class ModelBuilder : public ISkinWalkVisitor
{
public:
    explicit ModelBuilder(const std::vector<std::string>& documents) : documents(documents) { levels.push_back(&root); }

    bool LoadInclude(const wchar_t* source, CMarkup& document) override
    {
        // "i.xml" names document i.
        wchar_t* end = nullptr;
        const long index = std::wcstol(source, &end, 10);
        if (end == source || std::wcscmp(end, L".xml") != 0 || index < 1 ||
            index >= static_cast<long>(documents.size()))
            return false;
        const std::string& text = documents[static_cast<size_t>(index)];
        return document.LoadFromMem(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
    }
    void BeginDocument(CMarkupNode) override { levels.push_back(levels.back()); }
    void EndDocument() override { levels.pop_back(); }
    SkinWalkStep BeginElement(CMarkupNode element) override
    {
        const std::wstring tag = element.GetName();
        if (tag.empty() || tag[0] == L'X')
            return SkinWalkStep::Skip;
        if (tag == L"End")
            return SkinWalkStep::EndLevel;
        auto node = std::make_unique<ModelNode>();
        node->tag = tag;
        for (int i = 0; i < element.GetAttributeCount(); ++i)
            node->attributes.emplace(element.GetAttributeName(i), element.GetAttributeValue(i));
        ModelNode* made = node.get();
        levels.back()->children.push_back(std::move(node));
        levels.push_back(made);
        return SkinWalkStep::Enter;
    }
    SkinWalkStep EndElement(CMarkupNode) override
    {
        levels.pop_back();
        return SkinWalkStep::Enter;
    }

    ModelNode root;

private:
    const std::vector<std::string>& documents;
    std::vector<ModelNode*> levels;
};

void PaintImages(const ModelNode& node, const CUIRect& rect, int& imagesLeft)
{
    const PixelRect item{rect.left, rect.top, rect.right, rect.bottom};
    std::vector<ImagePiece> pieces;
    for (const auto& [name, value] : node.attributes) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, L"image") != 0 || imagesLeft-- <= 0)
            continue;
        WalkImageDescription(item, value.c_str(), L"dest='0,0,20,20'", [&](const ImageDrawState& s) {
            ImageBlit blit;
            blit.dest = s.dest;
            blit.paint = kWindow;
            blit.source = s.source == PixelRect{} ? PixelRect{0, 0, kImageWidth, kImageHeight} : s.source;
            blit.source.right = std::min(blit.source.right, kImageWidth);
            blit.source.bottom = std::min(blit.source.bottom, kImageHeight);
            blit.corners = s.corner;
            blit.hole = s.hole;
            blit.xtiled = s.xtiled;
            blit.ytiled = s.ytiled;
            pieces.clear();
            PlanImagePieces(blit, pieces);
            require(pieces.size() <= static_cast<size_t>(kWindow.Width()) * kWindow.Height() + 8);
            for (const ImagePiece& p : pieces)
                require(p.dest.Meets(kWindow) && !p.source.IsEmpty());
            return true;
        });
    }
}

// Lays the node's children out inside rect and paints them, level by level
// (at most the walk's 64 levels deep).
void LayOutAndPaint(const ModelNode& node, const CUIRect& rect, int& imagesLeft)
{
    PaintImages(node, rect, imagesLeft);
    if (node.children.empty())
        return;
    CUIRect area = DeflatedBy(rect, node.Rect(L"inset"));
    const bool row = node.tag == L"HorizontalLayout";
    const BoxAxis axis = row ? BoxAxis::Horizontal : BoxAxis::Vertical;
    std::vector<LayoutItem> items;
    for (const auto& child : node.children) {
        LayoutItem it;
        it.visible = !(child->Get(L"visible") && !child->Flag(L"visible"));
        it.floating = child->Flag(L"float");
        it.padding = child->Rect(L"padding");
        it.fixedWidth = child->Number(L"width");
        it.fixedHeight = child->Number(L"height");
        it.minWidth = child->Number(L"minwidth");
        it.maxWidth = child->Number(L"maxwidth", 9999);
        it.minHeight = child->Number(L"minheight");
        it.maxHeight = child->Number(L"maxheight", 9999);
        items.push_back(it);
    }
    LayoutInput in;
    in.area = area;
    in.childPadding = node.Number(L"childpadding");
    const bool bar = node.Flag(L"vscrollbar");
    if (bar)
        in.scrollOffset = CSize(0, node.Number(L"scrollpos"));
    const BoxLayoutResult out = LayoutBox(axis, in, items, [&](int i, CSize) {
        return CSize(node.children[static_cast<size_t>(i)]->Number(L"width"),
                     node.children[static_cast<size_t>(i)]->Number(L"height"));
    });
    if (bar) {
        const int thickness = node.Number(L"scrollbarwidth", 8);
        const CUIRect barRect(area.right, area.top, SatAdd(area.right, thickness), area.bottom);
        const int range = std::max(0, SatSub(out.needed.cy, area.GetHeight()));
        LayoutScrollBar(barRect, thickness, false, true, true, range, ClampInt(node.Number(L"scrollpos"), 0, range));
        BoxSeparatorRect(axis, rect, node.Number(row ? L"sepwidth" : L"sepheight"));
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        const ModelNode& child = *node.children[i];
        const LayoutPlacement& place = out.children[i];
        if (place.kind == LayoutPlacement::Placed) {
            LayOutAndPaint(child, place.rect, imagesLeft);
        } else if (place.kind == LayoutPlacement::Floating) {
            const CUIRect pos = child.Rect(L"pos");
            const CUIRect relative = child.Rect(L"relativepos");
            CRelativePosUI rel;
            rel.relative = child.Get(L"relativepos") != nullptr;
            rel.movePercent = CSize(relative.left, relative.top);
            rel.zoomPercent = CSize(relative.right, relative.bottom);
            const CSize xy(pos.left >= 0 ? pos.left : pos.right, pos.top >= 0 ? pos.top : pos.bottom);
            // Twice, as after a resize: the second placement moves by the percentages.
            PlaceFloating(rect, xy, pos.GetWidth(), pos.GetHeight(), rel);
            const CUIRect grown(rect.left, rect.top, SatAdd(rect.right, 37), SatAdd(rect.bottom, 11));
            LayOutAndPaint(child, PlaceFloating(grown, xy, pos.GetWidth(), pos.GetHeight(), rel), imagesLeft);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> documents(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            documents.emplace_back();
        else
            documents.back() += static_cast<char>(data[i]);
    }
    CMarkup skin;
    if (!skin.LoadFromMem(reinterpret_cast<const BYTE*>(documents[0].data()), static_cast<DWORD>(documents[0].size())))
        return 0;
    ModelBuilder builder(documents);
    SkinWalk walk(builder);
    if (!walk.WalkChildren(skin.GetRoot()))
        return 0;
    int imagesLeft = kImagesPlanned;
    if (!builder.root.children.empty())
        LayOutAndPaint(*builder.root.children.front(),
                       CUIRect(kWindow.left, kWindow.top, kWindow.right, kWindow.bottom), imagesLeft);
    return 0;
}
