#include "ui/controls/control_tags.h"

#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/core/control_factory.h"

namespace SkinUI
{

void RegisterControlTags()
{
    static const ControlTag tags[] = {
        {L"Label", &MakeControl<CLabelUI>},
        {L"Button", &MakeControl<CButtonUI>},
    };
    static const bool registered = (AddControlFactories(tags, sizeof tags / sizeof tags[0]), true);
    (void)registered;
}

} // namespace SkinUI
