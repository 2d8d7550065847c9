// The two entry points of msimg32.dll the render engine blends and shades
// with, looked up once per process. Without the module (or with it disabled,
// WINEDLLOVERRIDES=msimg32=d under Wine) AlphaBlend falls back on
// CRenderEngine::AlphaBlendFallback and GradientFill answers null.
#pragma once

#include <windows.h>

namespace SkinUI
{

using AlphaBlendFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
using GradientFillFunction = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

AlphaBlendFunction Msimg32AlphaBlend();
GradientFillFunction Msimg32GradientFill();

} // namespace SkinUI
