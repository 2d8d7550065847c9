#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// libjpeg's error manager for one codec call. Fatal errors format libjpeg's
// message into `message` and jump back into the codec call; warnings and
// trace output land in `message` too, so nothing reaches standard output
// (in the host that is the browser channel).
struct PxJpegErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer is also ours
    std::jmp_buf jump;
    char* message; // at least JMSG_LENGTH_MAX bytes: the codec's error text

    explicit PxJpegErrorManager(char* messageBuffer);

    static void JpegErrorExit(j_common_ptr cinfo);
    static void JpegOutputMessage(j_common_ptr cinfo);
};
