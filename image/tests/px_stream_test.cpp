// The memory stream and the FILE stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/streams/px_io_file.h"
#include "image/streams/px_mem_file.h"

namespace
{

const uint8_t kTen[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

} // namespace

// Open on a stream with no buffer makes a first block of 65536 bytes, and a second Open fails
// because a buffer is already there. GetData(true) hands the block over, so it outlives the
// stream's destruction at the closing brace and the test must free it.
TEST(PxMemFile, FirstWriteAndDetach)
{
    uint8_t* data = nullptr;
    {
        PxMemFile stream;
        ASSERT_TRUE(stream.Open());
        EXPECT_FALSE(stream.Open()); // already has a buffer
        EXPECT_EQ(stream.Write(kTen, 1, 10), 10u);
        EXPECT_EQ(stream.Capacity(), 65536);
        EXPECT_EQ(stream.Size(), 10);
        EXPECT_EQ(stream.Tell(), 10);
        data = stream.GetData(true);
    }
    // The stream is gone; the detached block is the caller's.
    EXPECT_EQ(memcmp(data, kTen, 10), 0);
    free(data);
}

TEST(PxMemFile, GrowsInSteps64KiB)
{
    PxMemFile stream;
    stream.Open();
    std::vector<uint8_t> block(65536, 0xAB);
    EXPECT_EQ(stream.Write(block.data(), 1, block.size()), block.size());
    // Open gave 65536 bytes, yet this first write of 65536 already takes the capacity to 131072;
    // the next 65535 bytes bring the size to 131071 and fit, and two more reach 131073 and add
    // another 65536-byte step.
    EXPECT_EQ(stream.Capacity(), 131072);
    EXPECT_EQ(stream.Write(block.data(), 1, 65535), 65535u); // fits exactly: no growth
    EXPECT_EQ(stream.Capacity(), 131072);
    EXPECT_EQ(stream.Write(block.data(), 1, 2), 2u);
    EXPECT_EQ(stream.Capacity(), 196608);

    // Overwriting never shrinks the size.
    stream.Seek(0, 0);
    stream.Write(kTen, 1, 10);
    // The size stays 65536 + 65535 + 2 = 131073, because these ten bytes land inside data that is
    // already there.
    EXPECT_EQ(stream.Size(), 65536 + 65535 + 2);
}

// A caller's block larger than the data it holds: growing keeps the block's
// old bytes, so a gap that were not zeroed would show them.
static uint8_t* DirtyBlock(size_t bytes, size_t dataBytes)
{
    // The block comes from malloc because a stream that outgrows a caller's block takes it over by
    // reallocating it; the 0xEE filler marks every byte past the data.
    auto* block = static_cast<uint8_t*>(malloc(bytes));
    memset(block, 0xEE, bytes);
    memcpy(block, kTen, dataBytes);
    return block;
}

// Whence 0 counts from the start and a negative result is held at 0, whence 1 counts from the
// position, and whence 2 counts from the size: 10 + 100 = 110. Past the end, HasError reports 1
// and reads give nothing; a write there ends at 111 and clears the error.
TEST(PxMemFile, SeekAroundTheData)
{
    PxMemFile stream;
    stream.Open();
    stream.Write(kTen, 1, 10);
    ASSERT_TRUE(stream.Seek(-5, 0));
    EXPECT_EQ(stream.Tell(), 0);
    ASSERT_TRUE(stream.Seek(3, 1));
    EXPECT_EQ(stream.Tell(), 3);
    ASSERT_TRUE(stream.Seek(100, 2));
    EXPECT_EQ(stream.Tell(), 110);
    EXPECT_EQ(stream.HasError(), 1);
    EXPECT_TRUE(stream.AtEnd());
    uint8_t byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1, 1), 0u);
    EXPECT_EQ(stream.GetChar(), -1);

    const uint8_t x = 'x';
    EXPECT_EQ(stream.Write(&x, 1, 1), 1u);
    EXPECT_EQ(stream.Size(), 111);
    EXPECT_GE(stream.Capacity(), 111);
    EXPECT_EQ(stream.HasError(), 0);
}

TEST(PxMemFile, WriteAfterTheEndZeroesTheGap)
{
    PxMemFile stream(DirtyBlock(200, 10), 10);
    ASSERT_TRUE(stream.Seek(100, 2));
    const uint8_t x = 'x';
    ASSERT_EQ(stream.Write(&x, 1, 1), 1u);
    ASSERT_EQ(stream.Size(), 111);
    const uint8_t* data = stream.GetData(false);
    EXPECT_EQ(memcmp(data, kTen, 10), 0);
    // The block's bytes 10 to 109 still hold 0xEE before the write, so only an explicit zeroing
    // makes this gap of 100 bytes read as 0.
    for (int i = 10; i < 110; ++i)
        ASSERT_EQ(data[i], 0) << "gap byte " << i;
    EXPECT_EQ(data[110], 'x');
}

TEST(PxMemFile, PutCharAfterTheEndZeroesTheGap)
{
    PxMemFile stream(DirtyBlock(200, 3), 3);
    ASSERT_TRUE(stream.Seek(8, 0));
    ASSERT_TRUE(stream.PutChar('z'));
    const uint8_t* data = stream.GetData(false);
    EXPECT_EQ(stream.Size(), 9);
    // The size was 3 and the byte went to position 8, so bytes 3 to 7 are the gap, and the size
    // becomes 9.
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(data[i], 0) << i;
    EXPECT_EQ(data[8], 'z');
}

TEST(PxMemFile, RefusesWritesPastThe32BitPositions)
{
    PxMemFile stream;
    stream.Open();
    stream.Write(kTen, 1, 10);
    ASSERT_TRUE(stream.Seek(0x7FFFFFF0, 0));
    // Writes of 10 and 16 bytes from this position are both refused, and nothing of the earlier
    // data is touched.
    EXPECT_EQ(stream.Write(kTen, 1, 10), 0u);
    EXPECT_EQ(stream.Write(kTen, 1, 16), 0u);
    EXPECT_FALSE(stream.Seek(0x7FFFFFF0, 1)); // past what a position can hold
    EXPECT_EQ(stream.Tell(), 0x7FFFFFF0);
    EXPECT_FALSE(stream.Grow(0xFFFF0001u)); // would wrap the capacity
    EXPECT_FALSE(stream.Grow(0x7FFFFFFFu));
    // The stream and its data survive the refusals.
    EXPECT_EQ(stream.Size(), 10);
    ASSERT_TRUE(stream.Seek(0, 0));
    uint8_t back[10] = {};
    EXPECT_EQ(stream.Read(back, 1, 10), 10u);
    EXPECT_EQ(memcmp(back, kTen, 10), 0);

    // Item counts whose product does not fit are refused, not wrapped.
    EXPECT_EQ(stream.Write(kTen, SIZE_MAX / 2 + 1, 2), 0u);
}

TEST(PxMemFile, ReadCountsWholeItems)
{
    PxMemFile stream(const_cast<uint8_t*>(kTen), 10);
    uint8_t buffer[12] = {};
    // All ten bytes are copied, the two of the unfinished third item included, but only complete
    // items are counted.
    EXPECT_EQ(stream.Read(buffer, 4, 3), 2u); // 10 bytes copied, 2 whole items
    EXPECT_EQ(memcmp(buffer, kTen, 10), 0);
    EXPECT_EQ(stream.Tell(), 10);
    EXPECT_EQ(stream.Read(buffer, 1, 1), 0u);
    stream.Seek(0, 0);
    EXPECT_EQ(stream.Read(nullptr, 1, 1), 0u);
    EXPECT_EQ(stream.Read(buffer, 0, 5), 0u);
    EXPECT_EQ(stream.GetChar(), '0');
    // Whence 3 is none of the three known origins, so the seek fails; ScanFormatted on a memory
    // stream returns 0.
    EXPECT_FALSE(stream.Seek(0, 3));
    EXPECT_EQ(stream.ScanFormatted("%d", buffer), 0);
}

TEST(PxMemFile, WithoutABufferEverythingFails)
{
    PxMemFile stream;
    uint8_t byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1, 1), 0u);
    EXPECT_EQ(stream.Write(&byte, 1, 1), 0u);
    EXPECT_FALSE(stream.Seek(0, 0));
    // With no buffer, Tell, Size and HasError answer -1, AtEnd answers true, and Close still
    // succeeds.
    EXPECT_EQ(stream.Tell(), -1);
    EXPECT_EQ(stream.Size(), -1);
    EXPECT_FALSE(stream.Flush());
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(stream.HasError(), -1);
    EXPECT_FALSE(stream.PutChar(1));
    EXPECT_EQ(stream.GetChar(), -1);
    EXPECT_TRUE(stream.Close());
    // Grow makes the first buffer.
    EXPECT_TRUE(stream.Grow(10));
    // Grow makes the first block at the full 65536 bytes even when only 10 are asked for.
    EXPECT_EQ(stream.Capacity(), 65536);
}

TEST(PxMemFile, CallersBufferIsReadInPlaceAndLeftAlone)
{
    auto* own = static_cast<uint8_t*>(malloc(4));
    memcpy(own, "abcd", 4);
    {
        PxMemFile stream(own, 4);
        // The stream works on the caller's pointer itself, with no copy.
        EXPECT_EQ(stream.GetData(false), own);
        EXPECT_EQ(stream.Size(), 4);
        EXPECT_TRUE(stream.Close()); // not the stream's to free
    }
    EXPECT_EQ(memcmp(own, "abcd", 4), 0);

    // Outgrowing it makes the stream own the reallocated block.
    PxMemFile growing(own, 4);
    growing.Seek(0, 2);
    // Writing past the fourth byte grows the block, and the old bytes are kept in front of the new
    // ones.
    EXPECT_EQ(growing.Write("ef", 1, 2), 2u);
    EXPECT_EQ(memcmp(growing.GetData(false), "abcdef", 6), 0);
}

TEST(PxMemFile, GetLine)
{
    char line[8];
    struct Case {
        std::string bytes;
        int32_t maximum;
        const char* result; // null: GetLine returns null
    };
    // Like fgets, GetLine reads at most maximum - 1 bytes and keeps a newline it stops at: maximum
    // 5 gives "abcd", and maximum 1 gives "". Reaching the end without a newline, as with "ab",
    // returns null.
    const Case cases[] = {
        {"abcdef", 5, "abcd"}, {"ab\ncd", 8, "ab\n"}, {"ab", 8, nullptr}, {"\n", 8, "\n"}, {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        PxMemFile stream(reinterpret_cast<uint8_t*>(const_cast<char*>(c.bytes.data())),
                         static_cast<uint32_t>(c.bytes.size()));
        // The '#' filler shows that a terminator is written after the bytes read.
        memset(line, '#', sizeof(line));
        char* got = stream.GetLine(line, c.maximum);
        if (c.result == nullptr) {
            EXPECT_EQ(got, nullptr) << c.bytes;
        } else {
            ASSERT_EQ(got, line) << c.bytes;
            EXPECT_STREQ(line, c.result);
        }
    }
    PxMemFile stream(const_cast<uint8_t*>(kTen), 10);
    // A maximum of 0 leaves no room even for the terminator, so GetLine returns null.
    EXPECT_EQ(stream.GetLine(line, 0), nullptr);
}

TEST(PxMemFile, PutCharAppends)
{
    PxMemFile stream;
    stream.Open();
    for (char c : std::string("hi!"))
        ASSERT_TRUE(stream.PutChar(static_cast<uint8_t>(c)));
    EXPECT_EQ(stream.Size(), 3);
    EXPECT_EQ(memcmp(stream.GetData(false), "hi!", 3), 0);
    EXPECT_TRUE(stream.Flush());
    EXPECT_EQ(stream.HasError(), 0);
}

class PxIOFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // tmpfile gives a fresh file for each test; TearDown closes it, because PxIOFile leaves
        // the FILE open.
        file = tmpfile();
        ASSERT_NE(file, nullptr);
    }
    void TearDown() override
    {
        if (file != nullptr)
            fclose(file);
    }
    FILE* file = nullptr;
};

TEST_F(PxIOFileTest, MapsOntoTheCLibraryAndLeavesTheFileOpen)
{
    {
        PxIOFile stream(file);
        EXPECT_EQ(stream.Write(kTen, 1, 10), 10u);
        EXPECT_TRUE(stream.PutChar('!')); // appends at the end
        EXPECT_TRUE(stream.Flush());
        EXPECT_EQ(stream.Size(), 11);
        EXPECT_EQ(stream.Tell(), 11); // Size puts the position back
        ASSERT_TRUE(stream.Seek(2, 0));
        EXPECT_EQ(stream.GetChar(), '2');
        uint8_t buffer[12] = {};
        // From position 3 only the eight bytes '3' to '9' and '!' remain, so two whole items of 4
        // are counted and the stream reaches its end.
        EXPECT_EQ(stream.Read(buffer, 4, 3), 2u);
        EXPECT_TRUE(stream.AtEnd());
        EXPECT_EQ(stream.HasError(), 0);
        ASSERT_TRUE(stream.Seek(0, 0));
        char line[4];
        EXPECT_EQ(stream.GetLine(line, 4), line);
        EXPECT_STREQ(line, "012");
        int value = 0;
        // GetLine stopped after "012", so the scan reads 3456789 and stops at the '!'.
        EXPECT_EQ(stream.ScanFormatted("%d", &value), 1);
        EXPECT_EQ(value, 3456789);
        EXPECT_TRUE(stream.Close());
    }
    // Still open: the stream never owned it.
    EXPECT_EQ(fseek(file, 0, SEEK_END), 0);
    EXPECT_EQ(ftell(file), 11);
}

TEST(PxIOFile, WithoutAFile)
{
    PxIOFile stream(nullptr);
    uint8_t buffer[4];
    EXPECT_EQ(stream.Read(buffer, 1, 4), 0u);
    EXPECT_EQ(stream.Write(buffer, 1, 4), 0u);
    EXPECT_EQ(stream.Size(), -1);
    // Without a file, Tell answers 0 where the memory stream answers -1, and ScanFormatted answers
    // -1 where the memory stream answers 0.
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_FALSE(stream.Seek(0, 0));
    EXPECT_FALSE(stream.Flush());
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(stream.HasError(), -1);
    EXPECT_FALSE(stream.PutChar(1));
    EXPECT_EQ(stream.GetChar(), -1);
    char line[4];
    EXPECT_EQ(stream.GetLine(line, 4), nullptr);
    EXPECT_EQ(stream.ScanFormatted("%d", buffer), -1);
    EXPECT_TRUE(stream.Close());
}
