// The library exports its UI framework's classes besides startScreenShot
// (screenshot.def lists them by their g++ names; docs/ui.md gives the table).
// Most exported members are emitted where the framework defines them. The
// inline and implicit ones below are emitted only where something takes their
// address, so this table does; nothing calls through it.
#include "ui/controls/tree_view.h"
#include "ui/core/control_tree/event_source.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/skin/ui_markup.h"
#include "ui/core/types/ui_geometry.h"
#include "ui/core/window/wait_cursor.h"

#include <tuple>

namespace
{

using namespace SkinUI;

template <class T> constexpr auto Assignment()
{
    return static_cast<T& (T::*)(const T&)>(&T::operator=);
}

[[gnu::used]] const auto kInlineExports =
    std::make_tuple(Assignment<CPoint>(), Assignment<CSize>(), Assignment<CUIRect>(), Assignment<CMarkupNode>(),
                    Assignment<CRenderEngine>(), Assignment<CDelegateBase>(), Assignment<CWaitCursor>(),
                    &CTreeNodeUI::GetTreeNodeHoriznotal, &CTreeNodeUI::GetFolderButton, &CTreeNodeUI::GetDottedLine,
                    &CTreeNodeUI::GetCheckBox, &CTreeNodeUI::GetItemButton);

} // namespace
