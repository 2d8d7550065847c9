/*
 * Registers every control tag of this library with the dialog builder's factory table. A static
 * array pairs each tag name with MakeControl for its class. A function-local static makes
 * AddControlFactories run only on the first call to RegisterControlTags. Later calls find the
 * static already set and add nothing, so callers may invoke it more than once.
 */
#include "ui/controls/control_tags.h"

#include "ui/controls/activex.h"
#include "ui/controls/button.h"
#include "ui/controls/child_layout.h"
#include "ui/controls/combo.h"
#include "ui/controls/date_time.h"
#include "ui/controls/edit.h"
#include "ui/controls/flash.h"
#include "ui/controls/horizontal_layout.h"
#include "ui/controls/label.h"
#include "ui/controls/list.h"
#include "ui/controls/list_element.h"
#include "ui/controls/option.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/slider.h"
#include "ui/controls/tab_layout.h"
#include "ui/controls/text.h"
#include "ui/controls/tile_layout.h"
#include "ui/controls/tree_view.h"
#include "ui/controls/web_browser.h"
#include "ui/core/skin/control_factory.h"

namespace SkinUI
{

void RegisterControlTags()
{
    // The array is static, so it stays valid after the call returns, whatever AddControlFactories
    // keeps of it. Names are the tags as skins write them, and a tag's class may be named
    // differently: for example, "Combo" makes CComboUI and "ComboBox" makes CComboBoxUI.
    static const ControlTag tags[] = {
        {L"Label", &MakeControl<CLabelUI>},
        {L"Button", &MakeControl<CButtonUI>},
        {L"Option", &MakeControl<COptionUI>},
        {L"CheckBox", &MakeControl<CCheckBoxUI>},
        {L"Text", &MakeControl<CTextUI>},
        {L"Progress", &MakeControl<CProgressUI>},
        {L"Slider", &MakeControl<CSliderUI>},
        {L"HorizontalLayout", &MakeControl<CHorizontalLayoutUI>},
        {L"TileLayout", &MakeControl<CTileLayoutUI>},
        {L"TabLayout", &MakeControl<CTabLayoutUI>},
        {L"ChildLayout", &MakeControl<CChildLayoutUI>},
        {L"Edit", &MakeControl<CEditUI>},
        {L"DateTime", &MakeControl<CDateTimeUI>},
        {L"RichEdit", &MakeControl<CRichEditUI>},
        {L"ActiveX", &MakeControl<CActiveXUI>},
        {L"WebBrowser", &MakeControl<CWebBrowserUI>},
        {L"Flash", &MakeControl<CFlashUI>},
        {L"List", &MakeControl<CListUI>},
        {L"ListHeader", &MakeControl<CListHeaderUI>},
        {L"ListHeaderItem", &MakeControl<CListHeaderItemUI>},
        {L"ListLabelElement", &MakeControl<CListLabelElementUI>},
        {L"ListTextElement", &MakeControl<CListTextElementUI>},
        {L"ListContainerElement", &MakeControl<CListContainerElementUI>},
        {L"Combo", &MakeControl<CComboUI>},
        {L"ComboBox", &MakeControl<CComboBoxUI>},
        {L"TreeView", &MakeControl<CTreeViewUI>},
        {L"TreeNode", &MakeControl<CTreeNodeUI>},
    };
    // The comma expression calls AddControlFactories and then yields true. A function-local static
    // is initialised once, so the tags are added once per process. sizeof tags / sizeof tags[0] is
    // the entry count, 27 here.
    static const bool registered = (AddControlFactories(tags, sizeof tags / sizeof tags[0]), true);
    (void)registered;
}

} // namespace SkinUI
