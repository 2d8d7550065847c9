#include "ui/core/drawing/gdiplus_session.h"

#include <windows.h>

#include <gdiplus.h>

namespace SkinUI
{

namespace
{

// Paint managers live on the window thread; the count needs no lock.
int g_users = 0;
ULONG_PTR g_token = 0;

} // namespace

void GdiplusSession::Acquire()
{
    if (g_users++ == 0) {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&g_token, &input, nullptr) != Gdiplus::Ok)
            g_token = 0;
    }
}

void GdiplusSession::Release()
{
    if (g_users > 0 && --g_users == 0 && g_token != 0) {
        Gdiplus::GdiplusShutdown(g_token);
        g_token = 0;
    }
}

int GdiplusSession::Users()
{
    return g_users;
}

} // namespace SkinUI
