/*
 * Routes libjpeg's errors and messages into the codec's text buffer. The constructor installs both
 * handlers over libjpeg's defaults, and a fatal error longjmps to `jump`, so the codec must setjmp
 * on it before it calls libjpeg.
 */
#include "image/codecs/jpeg_error_manager.h"

PxJpegErrorManager::PxJpegErrorManager(char* messageBuffer) : base(), jump(), message(messageBuffer)
{
    jpeg_std_error(&base);
    base.error_exit = JpegErrorExit;
    base.output_message = JpegOutputMessage;
}

void PxJpegErrorManager::JpegOutputMessage(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<PxJpegErrorManager*>(cinfo->err);
    manager->base.format_message(cinfo, manager->message);
}

void PxJpegErrorManager::JpegErrorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<PxJpegErrorManager*>(cinfo->err);
    manager->base.format_message(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}
