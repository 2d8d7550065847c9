#include "host/clipboard_text.h"
#include "testing/open_clipboard_soon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// A movable block holding exactly these bytes, as another program may leave it.
HGLOBAL blockOf(const void* bytes, SIZE_T size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

TEST(ClipboardText, ReadsABlockOnlyUpToItsTerminatorOrItsEnd)
{
    const struct {
        std::wstring chars;
        SIZE_T extraBytes;
        std::string expected;
    } cases[] = {
        {std::wstring(L"abc\0", 4), 0, "abc"},
        {L"abcd", 0, "abcd"}, // no terminator at all
        {L"abcd", 1, "abcd"}, // odd size: the half character is ignored
        {std::wstring(L"ab\0cd", 5), 0, "ab"},
        {L"h\u00e9llo \u4e2d\u6587 \U0001F600", 0, "h\xc3\xa9llo \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80"},
        {L"", 1, ""}, // not even one whole character
    };
    for (const auto& c : cases) {
        std::string bytes(reinterpret_cast<const char*>(c.chars.data()), c.chars.size() * sizeof(wchar_t));
        bytes.append(c.extraBytes, 'x');
        if (bytes.empty())
            continue;
        HGLOBAL block = blockOf(bytes.data(), bytes.size());
        ASSERT_EQ(GlobalSize(block), bytes.size()) << "the system rounds block sizes";
        EXPECT_EQ(unicodeTextOfBlock(block), c.expected);
        GlobalFree(block);
    }
    EXPECT_EQ(unicodeTextOfBlock(nullptr), "");
}

TEST(ClipboardText, PutTextReadsBackWhole)
{
    const std::wstring texts[] = {L"h\u00e9llo \u4e2d\u6587 \U0001F600", L"", std::wstring(300000, L'\u4e2d')};
    for (const auto& text : texts) {
        ASSERT_TRUE(openClipboardSoon());
        ClipboardWriteError error;
        EXPECT_TRUE(putClipboardUnicodeText(text, error)) << static_cast<int>(error.code);
        CloseClipboard();

        ASSERT_TRUE(openClipboardSoon());
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        ASSERT_NE(data, nullptr);
        const auto* chars = static_cast<const wchar_t*>(GlobalLock(data));
        EXPECT_EQ(std::wstring(chars), text);
        GlobalUnlock(data);
        CloseClipboard();
    }
}

// Committed private memory of this process. Wine's process counters do not
// see untouched blocks, the address space walk does.
SIZE_T committedPrivateBytes()
{
    SIZE_T sum = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            sum += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address)
            break;
        address = next;
    }
    return sum;
}

TEST(ClipboardText, FailedWriteIsReportedAndFreesTheBlock)
{
    // SetClipboardData fails on a clipboard this thread has not opened.
    const std::wstring text(512 * 1024, L'x'); // 1 MB blocks
    ClipboardWriteError error;
    ASSERT_FALSE(putClipboardUnicodeText(text, error));
    EXPECT_STREQ(error.call, L"SetClipboardData");
    EXPECT_NE(error.code, 0u);

    const SIZE_T before = committedPrivateBytes();
    for (int i = 0; i < 300; ++i)
        putClipboardUnicodeText(text, error);
    // A leak would hold 300 MB by now.
    EXPECT_LT(committedPrivateBytes(), before + 64 * 1024 * 1024);
}

} // namespace
