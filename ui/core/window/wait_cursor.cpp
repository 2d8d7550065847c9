/*
 * Shows the system wait cursor on construction and restores the saved cursor on destruction.
 */
#include "ui/core/window/wait_cursor.h"

namespace SkinUI
{

CWaitCursor::CWaitCursor() : previous(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}

CWaitCursor::~CWaitCursor()
{
    ::SetCursor(previous);
}

} // namespace SkinUI
