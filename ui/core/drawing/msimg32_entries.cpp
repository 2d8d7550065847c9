#include "ui/core/drawing/msimg32_entries.h"

#include "ui/core/drawing/render_engine.h"

namespace SkinUI
{

namespace
{

// The paint manager loads the module when its first instance is made; loading
// it here too keeps the engine usable before any manager exists.
HMODULE msimg32()
{
    HMODULE module = GetModuleHandleW(L"msimg32.dll");
    return module != nullptr ? module : LoadLibraryW(L"msimg32.dll");
}

template <class Function> Function lookUp(const char* name)
{
    HMODULE module = msimg32();
    return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                             : nullptr;
}

} // namespace

AlphaBlendFunction Msimg32AlphaBlend()
{
    static AlphaBlendFunction alphaBlend = [] {
        AlphaBlendFunction f = lookUp<AlphaBlendFunction>("AlphaBlend");
        return f != nullptr ? f : &CRenderEngine::AlphaBlendFallback;
    }();
    return alphaBlend;
}

GradientFillFunction Msimg32GradientFill()
{
    static GradientFillFunction gradientFill = lookUp<GradientFillFunction>("GradientFill");
    return gradientFill;
}

} // namespace SkinUI
