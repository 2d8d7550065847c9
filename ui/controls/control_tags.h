// The tags of the controls in this library, for the dialog builder.
#pragma once

namespace SkinUI
{

// Adds "Label" and "Button" to the builder's tag table (once per process).
void RegisterControlTags();

} // namespace SkinUI
