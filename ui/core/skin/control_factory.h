// The tag -> control table of the dialog builder. The core's own tags are built
// in; each later control joins by adding one entry to the table its library
// registers (AddControlFactories), for example {L"Button", &MakeControl<CButtonUI>}.
#pragma once

namespace SkinUI
{

class CControlUI;

using ControlFactory = CControlUI* (*)();

struct ControlTag {
    const wchar_t* tag;
    ControlFactory make;
};

template <class T> CControlUI* MakeControl()
{
    return new T;
}

// Adds a table of tags (kept by pointer: a static array). Later tables are
// searched after earlier ones; the core's tags come first.
void AddControlFactories(const ControlTag* table, int count);

// A new control for the tag (matched with case), or null for a tag no table has.
CControlUI* CreateControlForTag(const wchar_t* tag);

} // namespace SkinUI
