// GDI+ for the framework's own drawing: the render engine draws plain text and
// translucent fills through it, so it must run while any paint manager lives,
// whether or not a window holds a label (labels start it for themselves too).
// The first paint manager starts it and the last one shuts it down.
#pragma once

namespace SkinUI
{

class GdiplusSession
{
public:
    // Starts GDI+ for the first user.
    static void Acquire();
    // Shuts GDI+ down when the last user leaves.
    static void Release();
    // How many users hold the session (0: not started by the framework).
    static int Users();
};

} // namespace SkinUI
