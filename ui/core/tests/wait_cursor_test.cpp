/*
 * Checks that CWaitCursor shows the system wait cursor while it lives, that it can be copied and
 * copy-assigned, and that the arrow set beforehand comes back after the scope ends.
 */
#include <gtest/gtest.h>

#include "ui/core/window/wait_cursor.h"

using namespace SkinUI;

TEST(CWaitCursor, ShowsTheWaitCursorWhileItLives)
{
    const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    ::SetCursor(arrow);
    {
        CWaitCursor wait;
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
        CWaitCursor copy(wait);
        copy = wait;
    }
    EXPECT_EQ(::GetCursor(), arrow);
}
