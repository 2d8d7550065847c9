// The framework's GDI owners are the image library's (image/windows/win_gdi.h), taken
// into SkinUI so paint code names them like the rest of the framework.
#pragma once

#include "image/windows/win_gdi.h"

namespace SkinUI
{

using px_gdi::CreateDibSection32;
using px_gdi::GdiObject;
using px_gdi::MemoryDc;
using px_gdi::PaintDc;
using px_gdi::SavedDc;
using px_gdi::SelectedObject;
using px_gdi::WindowDc;

} // namespace SkinUI
