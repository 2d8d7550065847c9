// The skin parser over arbitrary bytes: the first byte picks the encoding,
// the rest is the document. Every parsed element and attribute is read.

#include "ui/core/skin/ui_markup.h"
#include "ui/core/tests/markup_test_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    SkinUI::CMarkup markup;
    const int encoding = data[0] % 3;
    if (markup.LoadFromMem(data + 1, DWORD(size - 1), encoding)) {
        markup_test::walkAll(markup);
    } else if (encoding != SkinUI::XMLENC_UNICODE) {
        // Only UTF-16 without its mark is refused without a message.
        wchar_t message[100];
        markup.GetLastErrorMessage(message, 100);
        if (message[0] == L'\0') {
            __builtin_trap();
        }
    }
    return 0;
}
