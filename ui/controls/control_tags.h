// The tags of the controls in this library, for the dialog builder.
#pragma once

namespace SkinUI
{

// Adds this library's tags ("Label", "Button", "Option", ...) to the builder's tag table (once per process).
void RegisterControlTags();

} // namespace SkinUI
