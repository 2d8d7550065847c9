// Decoding from a module resource (Windows only): the refusals.
#include <gtest/gtest.h>

#include "image/core/px_image.h"

TEST(PxResourceDecode, AResourceThatCannotBeLoaded)
{
    PxImage image;
    EXPECT_FALSE(image.LoadFromResource(nullptr, PXIMAGE_FORMAT_JPG, GetModuleHandleW(nullptr)));
    EXPECT_STREQ(image.GetErrorText(), "Unable to load resource!");
    EXPECT_FALSE(image.HasPixels());
}
