/*
 * Forwards each stream call to the C library on a FILE, answering with a neutral value (0, -1,
 * null or false) when there is none. The FILE is closed only when the stream owns it, which the
 * constructor grants only for a null FILE, so a FILE passed in is never closed here; Close just
 * forgets it, after which every call takes the no-file path.
 */
#include "image/streams/px_io_file.h"

PxIOFile::PxIOFile(FILE* file) : file(file), ownsFile(file == nullptr) {}

PxIOFile::~PxIOFile()
{
    Close();
}

bool PxIOFile::Close()
{
    bool closed = true;
    if (file != nullptr && ownsFile)
        closed = fclose(file) == 0;
    file = nullptr;
    return closed;
}

size_t PxIOFile::Read(void* buffer, size_t itemSize, size_t itemCount)
{
    if (file == nullptr || buffer == nullptr)
        return 0;
    return fread(buffer, itemSize, itemCount, file);
}

size_t PxIOFile::Write(const void* buffer, size_t itemSize, size_t itemCount)
{
    if (file == nullptr || buffer == nullptr)
        return 0;
    return fwrite(buffer, itemSize, itemCount, file);
}

bool PxIOFile::Seek(int32_t offset, int origin)
{
    return file != nullptr && fseek(file, offset, origin) == 0;
}

int32_t PxIOFile::Tell()
{
    return file != nullptr ? static_cast<int32_t>(ftell(file)) : 0;
}

int32_t PxIOFile::Size()
{
    if (file == nullptr)
        return -1;
    // Measures by seeking to the end and back, so the read position is unchanged; the value is the
    // end offset.
    const long position = ftell(file);
    fseek(file, 0, SEEK_END);
    const long end = ftell(file);
    fseek(file, position, SEEK_SET);
    return static_cast<int32_t>(end);
}

bool PxIOFile::Flush()
{
    return file != nullptr && fflush(file) == 0;
}

bool PxIOFile::AtEnd()
{
    return file == nullptr || feof(file) != 0;
}

int32_t PxIOFile::HasError()
{
    return file != nullptr ? ferror(file) : -1;
}

bool PxIOFile::PutChar(uint8_t byte)
{
    // fputc returns the byte written, so equality means success.
    return file != nullptr && fputc(byte, file) == byte;
}

int32_t PxIOFile::GetChar()
{
    return file != nullptr ? fgetc(file) : -1;
}

char* PxIOFile::GetLine(char* buffer, int32_t maximum)
{
    if (file == nullptr || buffer == nullptr)
        return nullptr;
    return fgets(buffer, maximum, file);
}

int32_t PxIOFile::ScanFormatted(const char* format, void* output)
{
    if (file == nullptr)
        return -1;
    return fscanf(file, format, output);
}
