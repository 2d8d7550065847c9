/*
 * Connects libjpeg's source and destination managers to a PxFile through the adapter's one buffer.
 * AttachTo stores the adapter in client_data, and each static callback gets it back from there, so
 * AttachTo must run before libjpeg reads or writes. Output leaves in whole buffers, with the
 * remainder written at termination. Input refills the buffer on demand. Failures go through
 * ERREXIT to whatever error handler the libjpeg object has.
 */
#include "image/codecs/jpeg_file_adapter.h"

#include <jerror.h>

#include "image/streams/px_file.h"

namespace
{

PxJpegFileAdapter* fromDestination(j_compress_ptr cinfo)
{
    return static_cast<PxJpegFileAdapter*>(cinfo->client_data);
}

PxJpegFileAdapter* fromSource(j_decompress_ptr cinfo)
{
    return static_cast<PxJpegFileAdapter*>(cinfo->client_data);
}

} // namespace

PxJpegFileAdapter::PxJpegFileAdapter(PxFile* file)
    : destination(), source(), stream(file), buffer(new JOCTET[BufferSize])
{
    destination.init_destination = InitDestination;
    destination.empty_output_buffer = EmptyOutputBuffer;
    destination.term_destination = TermDestination;
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    // With an empty buffer, libjpeg's first read calls FillInputBuffer.
    source.next_input_byte = nullptr;
    source.bytes_in_buffer = 0;
}

void PxJpegFileAdapter::AttachTo(j_compress_ptr cinfo)
{
    cinfo->client_data = this;
    cinfo->dest = &destination;
}

void PxJpegFileAdapter::AttachTo(j_decompress_ptr cinfo)
{
    cinfo->client_data = this;
    cinfo->src = &source;
}

void PxJpegFileAdapter::InitDestination(j_compress_ptr cinfo)
{
    PxJpegFileAdapter* adapter = fromDestination(cinfo);
    adapter->destination.next_output_byte = adapter->buffer.get();
    adapter->destination.free_in_buffer = BufferSize;
}

boolean PxJpegFileAdapter::EmptyOutputBuffer(j_compress_ptr cinfo)
{
    PxJpegFileAdapter* adapter = fromDestination(cinfo);
    // libjpeg calls this only when the buffer is full, so all 4096 bytes are written; a short
    // write ends the codec call through ERREXIT.
    if (adapter->stream->Write(adapter->buffer.get(), 1, BufferSize) != BufferSize) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    adapter->destination.next_output_byte = adapter->buffer.get();
    adapter->destination.free_in_buffer = BufferSize;
    return TRUE;
}

void PxJpegFileAdapter::TermDestination(j_compress_ptr cinfo)
{
    PxJpegFileAdapter* adapter = fromDestination(cinfo);
    // This is what libjpeg filled since the last empty: with 1000 bytes still free, 3096 bytes are
    // written.
    size_t pending = BufferSize - adapter->destination.free_in_buffer;
    if (pending > 0 && adapter->stream->Write(adapter->buffer.get(), 1, pending) == 0) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    // A failure that shows only on flushing is still reported.
    adapter->stream->Flush();
    if (adapter->stream->HasError() != 0)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void PxJpegFileAdapter::InitSource(j_decompress_ptr cinfo)
{
    fromSource(cinfo)->startOfFile = true;
}

boolean PxJpegFileAdapter::FillInputBuffer(j_decompress_ptr cinfo)
{
    PxJpegFileAdapter* adapter = fromSource(cinfo);
    size_t count = adapter->stream->Read(adapter->buffer.get(), 1, BufferSize);
    if (count == 0) {
        // Nothing read since InitSource means the stream held no data at all, which is fatal.
        if (adapter->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A stream that ends early gets an end-of-image marker, as libjpeg's
        // own file source does.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        adapter->buffer[0] = 0xFF;
        adapter->buffer[1] = JPEG_EOI;
        count = 2;
    }
    adapter->source.next_input_byte = adapter->buffer.get();
    adapter->source.bytes_in_buffer = count;
    adapter->startOfFile = false;
    return TRUE;
}

void PxJpegFileAdapter::SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    PxJpegFileAdapter* adapter = fromSource(cinfo);
    auto remaining = static_cast<size_t>(count);
    // Refills until the skip ends inside the buffer. Skipping 10000 bytes with 100 buffered
    // refills twice (9900, 5804, then 1708 left) and then advances 1708 bytes.
    while (remaining > adapter->source.bytes_in_buffer) {
        remaining -= adapter->source.bytes_in_buffer;
        FillInputBuffer(cinfo);
    }
    adapter->source.next_input_byte += remaining;
    adapter->source.bytes_in_buffer -= remaining;
}

// The stream is left open, and it may be read up to one buffer past the data libjpeg used.
void PxJpegFileAdapter::TermSource(j_decompress_ptr) {}
