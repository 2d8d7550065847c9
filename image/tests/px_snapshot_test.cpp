// Snapshots: the whole image flat in one buffer and back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "image/core/px_image.h"
#include "image/tests/px_test_support.h"

namespace
{

using Bytes = std::vector<uint8_t>;

const size_t kFixed = sizeof(BITMAPINFOHEADER) + sizeof(PxImageState);

Bytes snapshotOf(const PxImage& image)
{
    Bytes bytes(image.GetSnapshotSize());
    EXPECT_EQ(image.WriteSnapshot(bytes.data()), bytes.size());
    return bytes;
}

PxImageProbe pictureWithPlanes()
{
    PxImageProbe image(3, 2, 24, PXIMAGE_FORMAT_PNG);
    for (int32_t x = 0; x < 3; ++x)
        image.SetPixelColor(x, 1, RGBQUAD{uint8_t(x), 2, 3, 0});
    image.CreateAlpha();
    image.SetAlphaAt(1, 1, 77);
    image.SetSelectionPlane({0, 1, 1, 0, 0, 0}, RECT{1, 0, 3, 1});
    image.SetHorizontalDpi(300);
    image.SetTransparentIndex(0);
    return image;
}

} // namespace

TEST(PxSnapshot, SizesAndRoundTrip)
{
    PxImage plain(2, 2, 24, PXIMAGE_FORMAT_NONE);
    plain.FillPixels(9);
    EXPECT_EQ(plain.GetSnapshotSize(), kFixed + 40 + 16 + 4);

    PxImageProbe image = pictureWithPlanes();
    const Bytes bytes = snapshotOf(image);
    EXPECT_EQ(bytes.size(), kFixed + 40 + 24 + 4 + 2 * 6); // 12-byte rows

    PxImageProbe copy;
    ASSERT_EQ(copy.ReadSnapshot(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(memcmp(copy.GetDibBlock(), image.GetDibBlock(), image.GetDibSize()), 0);
    EXPECT_EQ(copy.GetAlphaAt(1, 1), 77);
    ASSERT_NE(copy.SelectionPlane(), nullptr);
    EXPECT_EQ(memcmp(copy.SelectionPlane(), image.SelectionPlane(), 6), 0);
    RECT box;
    copy.GetSelectionBox(&box);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(copy.GetHorizontalDpi(), 300);
    EXPECT_EQ(copy.GetFormatId(), PXIMAGE_FORMAT_PNG);
    EXPECT_EQ(copy.GetTransparentIndex(), 0);
}

TEST(PxSnapshot, LayersAndFramesNest)
{
    PxImageProbe image(2, 2, 8, PXIMAGE_FORMAT_NONE);
    image.FillPixels(1);
    image.AttachLayers(1);
    image.Layers()[0]->Create(1, 1, 24, PXIMAGE_FORMAT_NONE);
    image.Layers()[0]->FillPixels(200);
    image.Layers()[0]->SetLayerOffset(1, 0);
    image.AttachFrames(2);
    for (int i = 0; i < 2; ++i) {
        image.Frames()[i]->Create(4, 1, 1, PXIMAGE_FORMAT_NONE);
        image.Frames()[i]->FillPixels(static_cast<uint8_t>(i));
    }
    const Bytes bytes = snapshotOf(image);
    EXPECT_EQ(bytes.size(), image.GetSnapshotSize());

    PxImageProbe copy;
    ASSERT_EQ(copy.ReadSnapshot(bytes.data(), bytes.size()), bytes.size());
    ASSERT_EQ(copy.GetLayerCount(), 1);
    ASSERT_EQ(copy.GetFrameCount(), 2);
    const PxImage& layer = *copy.Layers()[0];
    EXPECT_EQ(layer.GetParentImage(), static_cast<PxImage*>(&copy));
    EXPECT_EQ(layer.GetPixelRow(0)[0], 200);
    int32_t x = 0, y = 0;
    layer.GetLayerOffset(&x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(copy.GetFrameImage(1)->GetPixelIndex(0, 0), 1);
}

// Settings that operations leave outside the range their setters keep read
// back as they were: a transparent index past a palette that shrank under it
// (it came back as 0, making entry 0 transparent), a format id that Create
// took (it came back as 0) and an important-colour count.
TEST(PxSnapshot, SettingsOutsideTheSettersRangeReadBack)
{
    PxImage image(6, 2, 4, 2);
    image.SetTransparentIndex(5);
    ASSERT_TRUE(image.DecreaseBpp(1, false));
    ASSERT_EQ(image.GetTransparentIndex(), 5);
    ASSERT_EQ(image.GetFormatId(), 2u);
    const Bytes bytes = snapshotOf(image);
    PxImage copy;
    ASSERT_EQ(copy.ReadSnapshot(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(copy.GetTransparentIndex(), 5);
    EXPECT_FALSE(copy.IsTransparentAt(0, 0));
    EXPECT_EQ(copy.GetFormatId(), 2u);

    // An important-colour count that Create kept over a change of depth (it
    // came back cut to the new palette).
    PxImage raised(4, 1, 8, PXIMAGE_FORMAT_NONE);
    raised.SetImportantColorCount(200);
    ASSERT_NE(raised.Create(4, 1, 24, PXIMAGE_FORMAT_NONE), nullptr);
    ASSERT_EQ(raised.GetImportantColorCount(), 200u);
    const Bytes raisedBytes = snapshotOf(raised);
    ASSERT_EQ(copy.ReadSnapshot(raisedBytes.data(), raisedBytes.size()), raisedBytes.size());
    EXPECT_EQ(copy.GetImportantColorCount(), 200u);
}

// A layer or frame without pixels (a new layer) is kept, so the count it was
// written under holds: the whole image was lost on reading.
TEST(PxSnapshot, LayersAndFramesWithoutPixelsReadBack)
{
    PxImageProbe image(5, 3, 24, PXIMAGE_FORMAT_NONE);
    image.SetPixelColor(1, 2, Bgr(10, 20, 30));
    image.SetPixelColor(4, 0, Bgr(40, 50, 60));
    ASSERT_TRUE(image.AddLayer(-1));
    Bytes bytes = snapshotOf(image);
    PxImageProbe copy;
    ASSERT_EQ(copy.ReadSnapshot(bytes.data(), bytes.size()), bytes.size());
    ASSERT_EQ(copy.GetLayerCount(), 1);
    EXPECT_FALSE(copy.GetLayer(0)->HasPixels());
    EXPECT_EQ(copy.GetLayer(0)->GetParentImage(), static_cast<PxImage*>(&copy));
    EXPECT_EQ(memcmp(copy.GetDibBlock(), image.GetDibBlock(), image.GetDibSize()), 0);

    // Empty ones among full ones, nested, and as frames.
    ASSERT_TRUE(image.AddLayer(0));
    image.GetLayer(0)->Create(2, 1, 8, PXIMAGE_FORMAT_NONE);
    image.GetLayer(0)->FillPixels(7);
    ASSERT_TRUE(image.GetLayer(1)->AddLayer(-1));
    image.AttachFrames(2);
    image.Frames()[1]->Create(1, 1, 1, PXIMAGE_FORMAT_NONE);
    bytes = snapshotOf(image);
    ASSERT_EQ(copy.ReadSnapshot(bytes.data(), bytes.size()), bytes.size());
    ASSERT_EQ(copy.GetLayerCount(), 2);
    EXPECT_EQ(copy.GetLayer(0)->GetPixelIndex(1, 0), 7);
    EXPECT_FALSE(copy.GetLayer(1)->HasPixels());
    EXPECT_EQ(copy.GetLayer(1)->GetLayerCount(), 1);
    ASSERT_EQ(copy.GetFrameCount(), 2);
    EXPECT_FALSE(copy.GetFrameImage(0)->HasPixels());
    EXPECT_TRUE(copy.GetFrameImage(1)->HasPixels());
    EXPECT_EQ(snapshotOf(copy).size(), bytes.size());

    // The image itself still needs pixels.
    EXPECT_EQ(PxImage().GetSnapshotSize(), 0u);
    memset(bytes.data(), 0, 40);
    EXPECT_EQ(copy.ReadSnapshot(bytes.data(), bytes.size()), 0u);
}

// Layers of layers as deep as the reader takes are written and read back;
// one level more is not written (its snapshot was refused on reading).
TEST(PxSnapshot, NestingDeeperThanTheReaderTakesIsNotWritten)
{
    PxImage image(2, 1, 8, PXIMAGE_FORMAT_NONE);
    PxImage* deepest = &image;
    for (int level = 0; level < 32; ++level) {
        ASSERT_TRUE(deepest->AddLayer(-1));
        deepest = deepest->GetLayer(-1);
    }
    const Bytes bytes = snapshotOf(image);
    PxImage copy;
    ASSERT_EQ(copy.ReadSnapshot(bytes.data(), bytes.size()), bytes.size());

    ASSERT_TRUE(deepest->AddLayer(-1));
    EXPECT_EQ(image.GetSnapshotSize(), 0u);
    uint8_t buffer[16];
    EXPECT_EQ(image.WriteSnapshot(buffer), 0u);
}

// The reader refuses views, so an image that is one, or holds one as a layer,
// has no snapshot (it wrote 508 and 2,028 bytes nothing could read back).
TEST(PxSnapshot, ViewsAreNotWritten)
{
    PxImage source(4, 3, 24, PXIMAGE_FORMAT_NONE);
    PxImage view;
    view.BorrowFrom(&source);
    PxImage holder(8, 8, 8, PXIMAGE_FORMAT_NONE);
    ASSERT_TRUE(holder.AddLayer(-1));
    holder.GetLayer(-1)->BorrowFrom(&source);
    uint8_t buffer[16];
    for (const PxImage* image : {&view, &holder}) {
        EXPECT_EQ(image->GetSnapshotSize(), 0u);
        EXPECT_EQ(image->WriteSnapshot(buffer), 0u);
    }
    EXPECT_GT(source.GetSnapshotSize(), 0u); // the source itself is written
}

// Hostile or cut snapshots answer 0, leave no pixels and read nothing past
// the buffer (the sanitizers watch the last part).
TEST(PxSnapshot, HostileSnapshotsAreRefused)
{
    PxImageProbe image = pictureWithPlanes();
    image.AttachLayers(1);
    image.Layers()[0]->Create(2, 2, 4, PXIMAGE_FORMAT_NONE);
    const Bytes good = snapshotOf(image);

    for (size_t cut : {size_t{1}, size_t{39}, kFixed, good.size() / 2, good.size() - 1}) {
        Bytes shortened(good.begin(), good.begin() + static_cast<long>(cut));
        PxImage copy(4, 4, 24, PXIMAGE_FORMAT_NONE);
        EXPECT_EQ(copy.ReadSnapshot(shortened.data(), shortened.size()), 0u) << cut;
        EXPECT_FALSE(copy.HasPixels());
    }

    auto withState = [&](auto change) {
        Bytes bytes = good;
        PxImageState state;
        memcpy(&state, bytes.data() + 40, sizeof(state));
        change(state, bytes);
        memcpy(bytes.data() + 40, &state, sizeof(state));
        return bytes;
    };
    std::vector<Bytes> hostile = {
        withState([](PxImageState& s, Bytes&) { s.layerCount = 1000000; }),
        withState([](PxImageState& s, Bytes&) { s.layerCount = -1; }),
        withState([](PxImageState& s, Bytes&) { s.borrowedFrom = reinterpret_cast<PxImage*>(&s); }),
        withState([](PxImageState&, Bytes& b) { b[4] = 0xFF, b[5] = 0xFF, b[6] = 0xFF, b[7] = 0x7F; }), // width
        withState([](PxImageState&, Bytes& b) { b[14] = 16; }),                                         // bit count
        withState([](PxImageState&, Bytes& b) { b[kFixed + 40 + 24] = 7; }),                            // alpha flag
    };
    // A bool of the state stored as 2 (the state travels as its bytes).
    for (size_t at : {offsetof(PxImageState, paletteAlpha), offsetof(PxImageState, drawEnabled),
                      offsetof(PxImageState, readAllFrames)}) {
        hostile.push_back(good);
        hostile.back()[40 + at] = 2;
    }
    for (const Bytes& bytes : hostile) {
        PxImage copy;
        EXPECT_EQ(copy.ReadSnapshot(bytes.data(), bytes.size()), 0u);
        EXPECT_FALSE(copy.HasPixels());
    }

    // A selection box beyond the picture is clamped to it; the error text
    // always ends inside its field.
    const Bytes wide = withState([](PxImageState& s, Bytes&) {
        s.selectionBox = RECT{-5, 900, 900, -5};
        s.horizontalDpi = 2147483647; // pels per metre saturate
        s.verticalDpi = -5;
        memset(s.errorText, 'x', sizeof(s.errorText));
    });
    PxImage clamped;
    ASSERT_EQ(clamped.ReadSnapshot(wide.data(), wide.size()), wide.size());
    RECT box;
    clamped.GetSelectionBox(&box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 0);
    EXPECT_EQ(strlen(clamped.GetErrorText()), 255u);
    EXPECT_EQ(clamped.GetVerticalDpi(), 96);
}
