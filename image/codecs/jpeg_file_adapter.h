#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

class PxFile;

// Lets libjpeg read from and write to a PxFile through one 4096-byte buffer.
// One adapter serves one codec call; it must outlive the libjpeg object that
// points at it (through the object's client_data).
struct PxJpegFileAdapter {
    static constexpr size_t BufferSize = 4096;

    jpeg_destination_mgr destination;
    jpeg_source_mgr source;
    PxFile* stream;
    std::unique_ptr<JOCTET[]> buffer;
    bool startOfFile = true;

    explicit PxJpegFileAdapter(PxFile* stream);

    PxJpegFileAdapter(const PxJpegFileAdapter&) = delete;
    PxJpegFileAdapter& operator=(const PxJpegFileAdapter&) = delete;

    // Makes this adapter the libjpeg object's destination or source.
    void AttachTo(j_compress_ptr cinfo);
    void AttachTo(j_decompress_ptr cinfo);

    static void InitDestination(j_compress_ptr cinfo);
    static boolean EmptyOutputBuffer(j_compress_ptr cinfo);
    static void TermDestination(j_compress_ptr cinfo);
    static void InitSource(j_decompress_ptr cinfo);
    static boolean FillInputBuffer(j_decompress_ptr cinfo);
    static void SkipInputData(j_decompress_ptr cinfo, long count);
    static void TermSource(j_decompress_ptr cinfo);
};
