/*
 * Tests the zip resource API and the archive walker beneath it against the fixture archives. The
 * API covers opening, looking up by index or name, whole and piecewise reads, and extraction to a
 * file name or an OS handle. MemoryZip and OsHandle each own an archive handle or an OS file
 * handle for one scope, and readEntry pairs a name lookup with a whole-entry read. ZipScratch
 * makes a fresh scratch folder current, so extraction by relative name writes beneath it; TearDown
 * undoes both. The cases cover entry counts, names, times and attributes, the result codes for
 * broken and hostile archives, argument checking, and skin loading through the markup zip readers.
 */
#include "testing/scratch_folder.h"
#include "ui/core/resources/zip_archive.h"
#include "ui/core/resources/zip_resource.h"
#include "ui/core/resources/zip_time.h"
#include "ui/core/resources/zip_unpacker.h"
#include "ui/core/skin/ui_markup.h"
#include "ui/core/skin/ui_markup_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace SkinUI;

namespace
{

// Used below through FileTimeFromUnixLocal, so expected times follow the local time zone just as
// the reader's do.
const int32_t kUtTime = 1700000000; // the Unix time the archives' "UT" blocks carry

std::string fixture(const char* name)
{
    // TAV_ZIP_FIXTURES is a macro holding the fixture folder; names are joined to it with a
    // forward slash.
    return std::string(TAV_ZIP_FIXTURES) + "/" + name;
}

std::wstring wide(const std::string& text)
{
    // Widens byte by byte, so only ASCII paths come through correctly.
    return std::wstring(text.begin(), text.end());
}

std::vector<BYTE> fileBytes(const char* name)
{
    std::ifstream in(fixture(name), std::ios::binary);
    // A missing fixture fails the test but does not stop it; the caller then gets an empty vector.
    EXPECT_TRUE(in.good()) << name;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An archive in memory, closed at the end of the scope.
struct MemoryZip {
    explicit MemoryZip(const char* name) : bytes(fileBytes(name))
    {
        // The archive reads straight from bytes, so bytes must live as long as zip. The destructor
        // closes zip before bytes is destroyed.
        zip = OpenZipResource(bytes.data(), unsigned(bytes.size()), ZIP_SOURCE_MEMORY);
    }
    ~MemoryZip()
    {
        if (zip) {
            CloseZipResource(zip);
        }
    }
    std::vector<BYTE> bytes;
    HZIP zip = nullptr;
};

// The entry of that name, whole; or the failing result.
ZRESULT readEntry(HZIP zip, const wchar_t* name, std::vector<BYTE>& bytes, bool ignoreCase = false)
{
    int index = -1;
    CZipResourceItem item;
    const ZRESULT found = FindZipResourceItem(zip, name, ignoreCase, index, item);
    if (found != ZIP_OK) {
        return found;
    }
    // The 1 << 24 (16 MiB) limit is far above every fixture entry, the largest being 300000 bytes.
    return ReadZipResourceItem(zip, index, bytes, 1 << 24);
}

std::string text(const std::vector<BYTE>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

bool sameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

FILETIME civil(int y, int mo, int d, int h, int mi, int s)
{
    FILETIME out = {};
    // A date the conversion rejects fails the calling test and yields a zeroed FILETIME.
    EXPECT_TRUE(FileTimeFromCivil(y, mo, d, h, mi, s, out));
    return out;
}

// An OS handle to a file, as mode 1 takes it.
struct OsHandle {
    explicit OsHandle(const std::string& path, bool write = false)
    {
#ifdef _WIN32
        // A read handle lets others read too; a write handle creates or truncates the file, like
        // the O_CREAT | O_TRUNC branch.
        handle = CreateFileW(wide(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                             write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        handle = ::open(path.c_str(), write ? (O_WRONLY | O_CREAT | O_TRUNC) : O_RDONLY, 0644);
#endif
    }
    ~OsHandle()
    {
#ifdef _WIN32
        CloseHandle(handle);
#else
        ::close(handle);
#endif
    }
    void* value() const
    {
#ifdef _WIN32
        return handle;
#else
        // A descriptor travels through the void* parameter as its integer value, the form
        // ZIP_SOURCE_HANDLE expects.
        return reinterpret_cast<void*>(intptr_t(handle));
#endif
    }
    void seekTo(long offset)
    {
#ifdef _WIN32
        // Moves the handle's own file position, so the archive is opened from somewhere other than
        // offset zero.
        SetFilePointer(handle, offset, nullptr, FILE_BEGIN);
#else
        ::lseek(handle, offset, SEEK_SET);
#endif
    }
#ifdef _WIN32
    HANDLE handle;
#else
    int handle;
#endif
};

// A scratch directory made current for the test (extraction works below it).
class ZipScratch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous directory is saved first so TearDown can make it current again before
        // removing the scratch folder.
        previous = std::filesystem::current_path();
        folder = makeScratchFolder("zip");
        // Work sits one level below folder, so a name climbing one level with ../ would land in
        // folder itself, where the traversal checks look.
        std::filesystem::create_directories(folder / "work");
        std::filesystem::current_path(folder / "work");
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        // Cleanup errors are ignored, so a failed removal cannot fail a test that otherwise
        // passed.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path previous;
    std::filesystem::path folder;
};

} // namespace

// The same entries are read from archives written in different ways: stored, deflated, with data
// descriptors, streamed, with leading data and with a comment. The archives name the skin in
// different letter case.
TEST(ZipResource, WellFormedArchivesFromZipfileAndDebianZip)
{
    struct Case {
        const char* file;
        int entries;
        const wchar_t* tenName; // a 10-byte entry "0123456789"
        const wchar_t* skinName;
    };
    const Case cases[] = {
        {"python_stored.zip", 4, L"ten.txt", L"skin/main.xml"},
        {"python_deflated.zip", 5, L"ten.txt", L"skin/main.xml"},
        {"python_descriptor.zip", 3, L"ten.txt", L"skin/main.xml"}, // data descriptors
        {"debian_zip.zip", 3, L"ten.txt", L"Skin/Main.XML"},
        {"debian_stream.zip", 2, L"ten.txt", L"Skin/Main.XML"}, // streamed: data descriptors
        {"prefixed.zip", 5, L"ten.txt", L"skin/main.xml"},      // 5000 bytes of other data first
        {"comment.zip", 5, L"ten.txt", L"skin/main.xml"},       // a 100-byte comment
    };
    for (const Case& c : cases) {
        MemoryZip archive(c.file);
        ASSERT_NE(archive.zip, nullptr) << c.file << " " << GetLastZipResult();
        CZipResourceItem summary;
        // Index -1 asks for the archive summary, whose index field carries the number of entries.
        EXPECT_EQ(GetZipResourceItem(archive.zip, -1, summary), ZIP_OK);
        EXPECT_EQ(summary.index, c.entries) << c.file;

        std::vector<BYTE> bytes;
        EXPECT_EQ(readEntry(archive.zip, c.tenName, bytes), ZIP_OK) << c.file;
        EXPECT_EQ(text(bytes), "0123456789");
        EXPECT_EQ(readEntry(archive.zip, c.skinName, bytes), ZIP_OK) << c.file;
        EXPECT_EQ(text(bytes).substr(0, 5), "<?xml");
        // Checks that the skin entry ends with its closing tag and newline; the substr assumes at
        // least 10 bytes were read.
        EXPECT_EQ(text(bytes).substr(bytes.size() - 10), "</Window>\n");

        // Every entry reads to its end with its CRC-32 right.
        for (int i = 0; i < c.entries; ++i) {
            CZipResourceItem item;
            ASSERT_EQ(GetZipResourceItem(archive.zip, i, item), ZIP_OK) << c.file << " " << i;
            // The size check after the read confirms that ZIP_OK came with the whole entry rather
            // than a part of it.
            EXPECT_EQ(ReadZipResourceItem(archive.zip, i, bytes, 1 << 24), ZIP_OK) << c.file << " " << i;
            EXPECT_EQ(bytes.size(), item.uncompressedSize);
        }
    }
}

TEST(ZipResource, ArchiveSourcesFileHandleAndOffsets)
{
    // By file name.
    HZIP zip = OpenZipResource(wide(fixture("python_deflated.zip")).c_str(), 0, ZIP_SOURCE_FILE);
    ASSERT_NE(zip, nullptr);
    std::vector<BYTE> bytes;
    EXPECT_EQ(readEntry(zip, L"images/big.bin", bytes), ZIP_OK);
    EXPECT_EQ(bytes.size(), 300000u);
    EXPECT_EQ(CloseZipResource(zip), ZIP_OK);

    // By a handle, wherever it stands: the archive's own offsets still hold.
    for (long start : {0L, 2000L, 5000L}) {
        OsHandle file(fixture("prefixed.zip"));
        file.seekTo(start);
        zip = OpenZipResource(file.value(), 0, ZIP_SOURCE_HANDLE);
        ASSERT_NE(zip, nullptr) << start;
        EXPECT_EQ(readEntry(zip, L"hundred.bin", bytes), ZIP_OK);
        ASSERT_EQ(bytes.size(), 100u);
        // hundred.bin holds the byte values 0 to 99 in order, so its last byte is 99.
        EXPECT_EQ(bytes[99], 99);
        CloseZipResource(zip);
    }

    // The unpacker tells where the archive starts.
    std::vector<BYTE> prefixed = fileBytes("prefixed.zip");
    CZipUnpacker unpacker;
    ASSERT_EQ(unpacker.Open(prefixed.data(), unsigned(prefixed.size()), ZIP_SOURCE_MEMORY), ZIP_OK);
    EXPECT_EQ(unpacker.GetBytesBefore(), 5000u);
    // A second Open on an unpacker that already holds an archive is refused rather than replacing
    // the first one.
    EXPECT_EQ(unpacker.Open(prefixed.data(), unsigned(prefixed.size()), ZIP_SOURCE_MEMORY), ZIP_ALREADY_OPEN);
}

TEST(ZipResource, EndRecordSearchAndEntryCounts)
{
    struct Case {
        const char* file;
        // Whether a handle comes back at all follows this result: only ZIP_OK yields one.
        ZRESULT openResult; // of GetLastZipResult
        int entries;
    };
    const Case cases[] = {
        {"comment.zip", ZIP_OK, 5},
        {"far_comment.zip", ZIPARC_BAD_ARCHIVE, 0}, // record more than 65535 bytes before the end
        {"empty.zip", ZIPARC_BAD_ARCHIVE, 0},       // a record at position 0 counts as none
        {"prefixed_empty.zip", ZIP_OK, 0},
        {"many.zip", ZIP_OK, 65535},
        {"count_lie.zip", ZIPARC_BAD_ARCHIVE, 0},       // more entries than the directory holds
        {"offset_past_end.zip", ZIPARC_BAD_ARCHIVE, 0}, // directory past the end record
        {"cut_record.zip", ZIPARC_READ_ERROR, 0},       // the record cannot be read whole
        {"python_stored.zip", ZIP_OK, 4},
    };
    for (const Case& c : cases) {
        MemoryZip archive(c.file);
        EXPECT_EQ(GetLastZipResult(), c.openResult) << c.file;
        EXPECT_EQ(archive.zip != nullptr, c.openResult == ZIP_OK) << c.file;
        if (archive.zip) {
            CZipResourceItem summary;
            GetZipResourceItem(archive.zip, -1, summary);
            EXPECT_EQ(summary.index, c.entries) << c.file;
        }
    }
    // 3000 bytes of the same letter contain no end record, so the open fails as a bad archive.
    const std::string notZip(3000, 'z');
    EXPECT_EQ(OpenZipResource(notZip.data(), unsigned(notZip.size()), ZIP_SOURCE_MEMORY), nullptr);
    EXPECT_EQ(GetLastZipResult(), ZIPARC_BAD_ARCHIVE);

    MemoryZip many("many.zip");
    std::vector<BYTE> bytes;
    EXPECT_EQ(readEntry(many.zip, L"e65534", bytes), ZIP_OK);
    EXPECT_EQ(text(bytes), "4");
    CZipResourceItem item;
    // Entry i of many.zip is named e<i>. Index 65535, one past the last of its 65535 entries, is
    // refused as a bad argument.
    EXPECT_EQ(GetZipResourceItem(many.zip, 40000, item), ZIP_OK);
    EXPECT_STREQ(item.name, L"e40000");
    EXPECT_EQ(GetZipResourceItem(many.zip, 65535, item), ZIP_BAD_ARGUMENT);
}

TEST(ZipResource, NamesBackslashesAndCase)
{
    MemoryZip archive("names.zip");
    ASSERT_NE(archive.zip, nullptr);
    int index = 0;
    CZipResourceItem item;
    // An exact lookup does not match Skin\Main.xml against the stored skin/main.xml. A miss sets
    // both index and item.index to -1.
    EXPECT_EQ(FindZipResourceItem(archive.zip, L"Skin\\Main.xml", false, index, item), ZIP_NOT_FOUND);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(item.index, -1);
    // The case-insensitive lookup matches skin/main.xml at index 1.
    EXPECT_EQ(FindZipResourceItem(archive.zip, L"Skin\\Main.xml", true, index, item), ZIP_OK);
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(item.name, L"skin/main.xml");
    EXPECT_EQ(FindZipResourceItem(archive.zip, L"skin/upper.xml", true, index, item), ZIP_OK);
    // The entry is stored in other letter case, so only the case-insensitive lookup finds it.
    EXPECT_EQ(FindZipResourceItem(archive.zip, L"skin/upper.xml", false, index, item), ZIP_NOT_FOUND);
    // A backslash stored in the archive cannot be asked for: lookups turn it into a slash.
    EXPECT_EQ(FindZipResourceItem(archive.zip, L"skin\\back.xml", false, index, item), ZIP_NOT_FOUND);
    // A 255-character name is found while a 300-character one is not. A null name is reported as a
    // miss, not as a bad argument.
    EXPECT_EQ(FindZipResourceItem(archive.zip, std::wstring(255, L'x').c_str(), false, index, item), ZIP_OK);
    EXPECT_EQ(FindZipResourceItem(archive.zip, std::wstring(300, L'x').c_str(), false, index, item), ZIP_NOT_FOUND);
    EXPECT_EQ(FindZipResourceItem(archive.zip, nullptr, false, index, item), ZIP_NOT_FOUND);
}

TEST(ZipResource, MemoryExtractionInPieces)
{
    MemoryZip archive("python_stored.zip");
    int ten = -1, hundred = -1;
    CZipResourceItem item;
    ASSERT_EQ(FindZipResourceItem(archive.zip, L"ten.txt", false, ten, item), ZIP_OK);
    ASSERT_EQ(FindZipResourceItem(archive.zip, L"hundred.bin", false, hundred, item), ZIP_OK);

    BYTE buffer[64] = {};
    // A buffer larger than the entry still gets ZIP_MORE_DATA on the call that delivers the bytes.
    // Only the next call, which has nothing left to deliver, returns ZIP_OK.
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, ten, buffer, 64, ZIP_SOURCE_MEMORY), ZIP_MORE_DATA);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "0123456789");
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, ten, buffer, 64, ZIP_SOURCE_MEMORY), ZIP_OK);

    std::vector<BYTE> joined;
    // With a 40-byte buffer over 100 bytes, the calls deliver bytes 0..39, 40..79, then 80..99,
    // each returning ZIP_MORE_DATA. On the third call buffer bytes 20 onward keep their 0xEE fill.
    for (int call = 0; call < 3; ++call) {
        std::memset(buffer, 0xEE, sizeof(buffer));
        EXPECT_EQ(UnzipZipResourceItem(archive.zip, hundred, buffer, 40, ZIP_SOURCE_MEMORY), ZIP_MORE_DATA);
        joined.insert(joined.end(), buffer, buffer + (call < 2 ? 40 : 20));
        // Checks the last byte delivered on the first two calls (39, then 79) and, on the third,
        // the first byte that call left alone.
        EXPECT_EQ(buffer[call < 2 ? 39 : 20], call < 2 ? BYTE(call * 40 + 39) : BYTE(0xEE));
    }
    // The call after the last piece reports ZIP_OK and ends the entry.
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, hundred, buffer, 40, ZIP_SOURCE_MEMORY), ZIP_OK);
    ASSERT_EQ(joined.size(), 100u);
    EXPECT_EQ(joined[57], 57);

    // Another lookup closes the open entry: the next call starts it again.
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, hundred, buffer, 40, ZIP_SOURCE_MEMORY), ZIP_MORE_DATA);
    GetZipResourceItem(archive.zip, ten, item);
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, hundred, buffer, 40, ZIP_SOURCE_MEMORY), ZIP_MORE_DATA);
    // Restarted from its first byte, hundred.bin yields 0 again.
    EXPECT_EQ(buffer[0], 0);
}

TEST(ZipResource, HostileArchivesAreRefused)
{
    struct Case {
        const char* file;
        const wchar_t* entry;
        ZRESULT find;  // FindZipResourceItem
        // One call into a buffer far larger than the archive, so any failure comes from the data
        // and not from the room given.
        ZRESULT unzip; // one UnzipZipResourceItem into a buffer as large as the archive
        ZRESULT whole; // ReadZipResourceItem
    };
    const Case cases[] = {
        {"bad_crc.zip", L"skin/main.xml", ZIP_OK, ZIP_INFLATE_ERROR, ZIP_INFLATE_ERROR},
        {"truncated_deflate.zip", L"images/big.bin", ZIP_OK, ZIP_INFLATE_ERROR, ZIP_INFLATE_ERROR},
        {"garbage_deflate.zip", L"images/big.bin", ZIP_OK, ZIP_INFLATE_ERROR, ZIP_INFLATE_ERROR},
        {"local_mismatch.zip", L"ten.txt", ZIP_CORRUPT, ZIP_INFLATE_ERROR, ZIP_CORRUPT},
        {"method12.zip", L"ten.txt", ZIP_CORRUPT, ZIP_INFLATE_ERROR, ZIP_CORRUPT},
        {"debian_encrypted.zip", L"ten.txt", ZIP_CORRUPT, ZIP_INFLATE_ERROR, ZIP_CORRUPT},
        {"implausible_size.zip", L"hundred.bin", ZIP_CORRUPT, ZIP_INFLATE_ERROR, ZIP_CORRUPT},
        {"offset_inside.zip", L"ten.txt", ZIP_NOT_FOUND, ZIP_INFLATE_ERROR, ZIP_CORRUPT},
    };
    for (const Case& c : cases) {
        MemoryZip archive(c.file);
        ASSERT_NE(archive.zip, nullptr) << c.file;
        int index = -1;
        CZipResourceItem item;
        EXPECT_EQ(FindZipResourceItem(archive.zip, c.entry, false, index, item), c.find) << c.file;
        // A failed lookup leaves index at -1. Index 0 then aims the later calls at the archive's
        // first entry, and they must still fail as the table says.
        if (index < 0) {
            index = 0;
        }
        std::vector<BYTE> buffer(archive.bytes.size() * 4 + 400000);
        EXPECT_EQ(UnzipZipResourceItem(archive.zip, index, buffer.data(), unsigned(buffer.size()), ZIP_SOURCE_MEMORY),
                  c.unzip)
            << c.file;
        // Pre-filled, so the check below proves that a failed whole read empties the vector.
        std::vector<BYTE> bytes(5, 1);
        EXPECT_EQ(ReadZipResourceItem(archive.zip, index, bytes, 1 << 24), c.whole) << c.file;
        EXPECT_TRUE(bytes.empty());
    }
}

// A size whose buffer (one byte more, for the end check) cannot be asked for
// in one call is refused before anything is allocated or read.
TEST(ZipResource, AnEntryDeclaringFourGibibytesIsRefusedUnread)
{
    MemoryZip archive("declares_4gib.zip");
    ASSERT_NE(archive.zip, nullptr);
    CZipResourceItem item;
    ASSERT_EQ(GetZipResourceItem(archive.zip, 0, item), ZIP_OK);
    // 0xFFFFFFFF is the largest size a 32-bit field can declare.
    ASSERT_EQ(item.uncompressedSize, 0xFFFFFFFFu);
    std::vector<BYTE> bytes(5, 1);
    // The limit allows the declared size, but the extra byte for the end check cannot be counted
    // in an unsigned int. The read is refused and bytes is cleared.
    EXPECT_EQ(ReadZipResourceItem(archive.zip, 0, bytes, 0xFFFFFFFF), ZIP_INFLATE_ERROR);
    EXPECT_TRUE(bytes.empty());
}

TEST(ZipResource, EntryAttributesAndTimes)
{
    MemoryZip archive("extra_fields.zip");
    ASSERT_NE(archive.zip, nullptr);
    const FILETIME dos = civil(2024, 5, 6, 7, 8, 10);
    // The UT times are Unix seconds turned into local FILETIMEs. In ut_all the access and creation
    // times are 60 and 120 seconds after the modification time.
    const FILETIME ut = FileTimeFromUnixLocal(kUtTime);
    struct Case {
        const wchar_t* name;
        DWORD attributes;
        FILETIME modification, access, creation;
    };
    // 0x80 is FILE_ATTRIBUTE_NORMAL, found on every plain entry here. Read-only (0x1), hidden
    // (0x2), system (0x4) and archive (0x20) are added as the entry records them. A time the UT
    // block does not supply is left at the DOS time.
    const Case cases[] = {
        {L"ut_mtime.txt", 0x80, ut, dos, dos},
        {L"ut_all.txt", 0x80, ut, FileTimeFromUnixLocal(kUtTime + 60), FileTimeFromUnixLocal(kUtTime + 120)},
        {L"ut_lying.txt", 0x80, dos, dos, dos}, // a block longer than the field is not read
        {L"ut_short.txt", 0x80, dos, dos, dos}, // flags without their times
        {L"other_then_ut.txt", 0x80, ut, dos, dos},
        {L"readonly.txt", 0x81, dos, dos, dos},
        {L"dos_attrs.txt", 0x80 | 0x20 | 0x2 | 0x4, dos, dos, dos},
    };
    for (const Case& c : cases) {
        int index = -1;
        CZipResourceItem item;
        ASSERT_EQ(FindZipResourceItem(archive.zip, c.name, false, index, item), ZIP_OK) << c.name;
        EXPECT_EQ(item.attributes, c.attributes) << c.name;
        EXPECT_TRUE(sameTime(item.modificationTime, c.modification)) << c.name;
        EXPECT_TRUE(sameTime(item.accessTime, c.access)) << c.name;
        EXPECT_TRUE(sameTime(item.creationTime, c.creation)) << c.name;
        EXPECT_EQ(item.uncompressedSize, 10u);
    }
    MemoryZip stored("python_stored.zip");
    int index = -1;
    CZipResourceItem item;
    ASSERT_EQ(FindZipResourceItem(stored.zip, L"dir/", false, index, item), ZIP_OK);
    // A directory entry carries FILE_ATTRIBUTE_DIRECTORY (0x10) together with 0x80.
    EXPECT_EQ(item.attributes, 0x90u);
    MemoryZip debian("debian_zip.zip"); // Info-ZIP writes "UT" blocks of its own
    ASSERT_EQ(FindZipResourceItem(debian.zip, L"Skin/Main.XML", false, index, item), ZIP_OK);
    EXPECT_TRUE(sameTime(item.modificationTime, ut));
    EXPECT_TRUE(sameTime(item.accessTime, ut));
}

TEST(ZipResource, HandleArgumentsAndModes)
{
    CZipResourceItem item;
    int index = 0;
    EXPECT_EQ(CloseZipResource(nullptr), ZIP_BAD_ARGUMENT);
    // A failing call also sets the result that GetLastZipResult reports.
    EXPECT_EQ(GetLastZipResult(), ZIP_BAD_ARGUMENT);
    EXPECT_EQ(FindZipResourceItem(nullptr, L"x", false, index, item), ZIP_BAD_ARGUMENT);
    struct {
        DWORD tag;
        void* unpacker;
    } fake = {2, nullptr};
    // A fake handle with 2 in its first field is refused by that field as ZIP_NOT_A_HANDLE before
    // its pointer is used.
    HZIP notAHandle = reinterpret_cast<HZIP>(&fake);
    EXPECT_EQ(UnzipZipResourceItem(notAHandle, 0, nullptr, 0, ZIP_SOURCE_MEMORY), ZIP_NOT_A_HANDLE);
    EXPECT_EQ(CloseZipResource(notAHandle), ZIP_NOT_A_HANDLE);

    MemoryZip archive("python_stored.zip");
    // 7 is not a source mode, so the open fails with ZIP_BAD_ARGUMENT.
    EXPECT_EQ(OpenZipResource(archive.bytes.data(), unsigned(archive.bytes.size()), 7), nullptr);
    EXPECT_EQ(GetLastZipResult(), ZIP_BAD_ARGUMENT);
    BYTE buffer[16];
    // Index 4 is one past python_stored.zip's four entries. Index -1 is valid for the summary
    // lookup but not for extraction.
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 4, buffer, 16, ZIP_SOURCE_MEMORY), ZIP_BAD_ARGUMENT);
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, -1, buffer, 16, ZIP_SOURCE_MEMORY), ZIP_BAD_ARGUMENT);
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 0, buffer, 16, 9), ZIP_BAD_ARGUMENT);
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 4, buffer, 16, ZIP_SOURCE_FILE), ZIP_BAD_ARGUMENT);
    EXPECT_EQ(GetZipResourceItem(archive.zip, -2, item), ZIP_BAD_ARGUMENT);

    // A file that cannot be opened gives ZIP_FILE_ERROR and no handle.
    EXPECT_EQ(OpenZipResource(L"no such archive.zip", 0, ZIP_SOURCE_FILE), nullptr);
    EXPECT_EQ(GetLastZipResult(), ZIP_FILE_ERROR);

    // A pipe cannot be an archive source.
#ifdef _WIN32
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    EXPECT_EQ(OpenZipResource(readEnd, 0, ZIP_SOURCE_HANDLE), nullptr);
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
#else
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_EQ(OpenZipResource(reinterpret_cast<void*>(intptr_t(ends[0])), 0, ZIP_SOURCE_HANDLE), nullptr);
    ::close(ends[0]);
    ::close(ends[1]);
#endif
    // On both platforms the read end of a pipe is refused as not seekable.
    EXPECT_EQ(GetLastZipResult(), ZIP_NOT_SEEKABLE);
}

#ifndef _WIN32
TEST(ZipResource, DescriptorShortageAndReadFailures)
{
    // No descriptor left for the duplicate of the caller's handle.
    OsHandle file(fixture("python_stored.zip"));
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // The soft limit sits just above the fixture's own descriptor, so a duplicate needs a
    // descriptor beyond the limit.
    tight.rlim_cur = rlim_t(file.handle + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    HZIP zip = OpenZipResource(file.value(), 0, ZIP_SOURCE_HANDLE);
    // The limit is restored before any check, so a failing expectation cannot leave the process
    // short of descriptors.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(zip, nullptr);
    EXPECT_EQ(GetLastZipResult(), ZIP_HANDLE_ERROR);

    // The file shrinks under an open archive: the first entry's headers were
    // read at opening, its local extra field can no longer be.
    const std::filesystem::path scratch = makeScratchFolder("zip-shrinking");
    const std::string copy = (scratch / "shrinking.zip").string();
    std::filesystem::copy_file(fixture("extra_fields.zip"), copy, std::filesystem::copy_options::overwrite_existing);
    zip = OpenZipResource(wide(copy).c_str(), 0, ZIP_SOURCE_FILE);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(::truncate(copy.c_str(), 30 + 12 + 2), 0);
    CZipResourceItem item;
    // The shortened file makes the lookup fail as a read error rather than return a partial
    // description.
    EXPECT_EQ(GetZipResourceItem(zip, 0, item), ZIP_READ_ERROR);
    CloseZipResource(zip);
    std::filesystem::remove_all(scratch);
}
#endif

TEST_F(ZipScratch, ExtractionToFilesAndHandles)
{
    MemoryZip archive("traversal.zip");
    ASSERT_NE(archive.zip, nullptr);
    // Archive names that would leave the base directory are refused.
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 0, nullptr, 0, ZIP_SOURCE_FILE), ZIP_FILE_ERROR); // "../evil/"
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 1, nullptr, 0, ZIP_SOURCE_FILE), ZIP_FILE_ERROR); // "/abs/"
    // folder is one level above the current work directory, which is where ../evil/ would have
    // been made.
    EXPECT_FALSE(std::filesystem::exists(folder / "evil"));
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 2, nullptr, 0, ZIP_SOURCE_FILE), ZIP_OK); // "safe/inner/"
    EXPECT_TRUE(std::filesystem::is_directory(folder / "work" / "safe" / "inner"));
    // A target named by the caller is checked the same way, and climbing with ../ is refused.
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 3, const_cast<wchar_t*>(L"../evil.txt"), 0, ZIP_SOURCE_FILE),
              ZIP_FILE_ERROR);
    // A relative target with mixed separators is accepted, and its missing folders are made below
    // the current directory.
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 3, const_cast<wchar_t*>(L"out\\deep/evil.txt"), 0, ZIP_SOURCE_FILE),
              ZIP_OK);
    std::ifstream extracted(folder / "work" / "out" / "deep" / "evil.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(extracted), std::istreambuf_iterator<char>()), "0123456789");

    // An absolute target is the caller's choice; a missing folder there fails.
    const std::wstring absolute = (folder / "absolute.txt").wstring();
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 3, const_cast<wchar_t*>(absolute.c_str()), 0, ZIP_SOURCE_FILE), ZIP_OK);
    const std::wstring missing = (folder / "missing" / "x.txt").wstring();
    EXPECT_EQ(UnzipZipResourceItem(archive.zip, 3, const_cast<wchar_t*>(missing.c_str()), 0, ZIP_SOURCE_FILE),
              ZIP_FILE_ERROR);

    // Into a handle; a handle that cannot be written fails.
    MemoryZip deflated("python_deflated.zip");
    int index = -1;
    CZipResourceItem item;
    ASSERT_EQ(FindZipResourceItem(deflated.zip, L"images/big.bin", false, index, item), ZIP_OK);
    {
        OsHandle out((folder / "big.bin").string(), true);
        // The inner scope closes the handle before the size check, so the whole output is in the
        // file when it is measured.
        EXPECT_EQ(UnzipZipResourceItem(deflated.zip, index, out.value(), 0, ZIP_SOURCE_HANDLE), ZIP_OK);
    }
    EXPECT_EQ(std::filesystem::file_size(folder / "big.bin"), 300000u);
    {
        OsHandle readOnly((folder / "big.bin").string());
        // A handle opened for reading only cannot take the output, which gives ZIP_WRITE_ERROR.
        EXPECT_EQ(UnzipZipResourceItem(deflated.zip, index, readOnly.value(), 0, ZIP_SOURCE_HANDLE), ZIP_WRITE_ERROR);
    }
    // A corrupt entry does not pass for a written file.
    MemoryZip broken("bad_crc.zip");
    ASSERT_EQ(FindZipResourceItem(broken.zip, L"skin/main.xml", false, index, item), ZIP_OK);
    // In file mode the entry's CRC mismatch shows up as ZIP_WRITE_ERROR, not as ZIP_INFLATE_ERROR.
    EXPECT_EQ(UnzipZipResourceItem(broken.zip, index, const_cast<wchar_t*>(L"main.xml"), 0, ZIP_SOURCE_FILE),
              ZIP_WRITE_ERROR);
}

// A description answered from the cache does not move the walker: every
// extraction must still open the entry it was asked for.
TEST_F(ZipScratch, ExtractionOpensTheEntryItWasAskedFor)
{
    MemoryZip archive("python_stored.zip"); // 0 "ten.txt", 1 "hundred.bin"
    ASSERT_NE(archive.zip, nullptr);
    const auto contents = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        expected += char(i);
    }
    // Each round first describes entry 1 and then leaves entry 0 open after a partial read.
    // Extracting entry 1 must then reopen entry 1 rather than continue from entry 0.
    for (const int mode : {ZIP_SOURCE_HANDLE, ZIP_SOURCE_FILE}) {
        CZipResourceItem item;
        BYTE buffer[64];
        ASSERT_EQ(GetZipResourceItem(archive.zip, 1, item), ZIP_OK);
        ASSERT_EQ(UnzipZipResourceItem(archive.zip, 0, buffer, sizeof(buffer), ZIP_SOURCE_MEMORY), ZIP_MORE_DATA);
        const std::filesystem::path target =
            folder / "work" / (mode == ZIP_SOURCE_FILE ? "by_name.bin" : "by_handle.bin");
        if (mode == ZIP_SOURCE_HANDLE) {
            OsHandle out(target.string(), true);
            EXPECT_EQ(UnzipZipResourceItem(archive.zip, 1, out.value(), 0, mode), ZIP_OK);
        } else {
            EXPECT_EQ(UnzipZipResourceItem(archive.zip, 1, const_cast<wchar_t*>(L"by_name.bin"), 0, mode), ZIP_OK);
        }
        EXPECT_EQ(contents(target), expected) << "mode " << mode;
    }
}

TEST(ZipArchiveWalker, CodesOfTheWalker)
{
    std::vector<BYTE> bytes = fileBytes("bad_crc.zip");
    std::unique_ptr<CZipStream> stream(new CZipStream());
    stream->OpenMemory(bytes.data(), bytes.size());
    CZipArchive archive;
    // The walker takes the stream, while bytes must outlive archive because the stream reads from
    // that memory.
    ASSERT_EQ(archive.Open(std::move(stream)), ZIPARC_OK);
    EXPECT_EQ(archive.GetEntryCount(), 5);
    EXPECT_EQ(archive.GoToEntry(1), ZIPARC_OK);
    EXPECT_EQ(archive.FindEntry(L"nothing", ZIPARC_CASE_EXACT), ZIPARC_END_OF_LIST);
    EXPECT_EQ(archive.GetCurrentIndex(), 1); // a miss keeps the current entry
    EXPECT_STREQ(archive.GetCurrentName(), "hundred.bin");
    // At the walker level a 256-character name is a bad parameter, while FindZipResourceItem
    // reports a 300-character name as not found.
    EXPECT_EQ(archive.FindEntry(std::wstring(256, L'a').c_str(), ZIPARC_CASE_EXACT), ZIPARC_BAD_PARAMETER);
    EXPECT_EQ(archive.GoToEntry(5), ZIPARC_BAD_PARAMETER);
    BYTE buffer[8192];
    // Without OpenEntry having been called, a read is refused as a bad parameter.
    EXPECT_EQ(archive.ReadEntry(buffer, sizeof(buffer)), ZIPARC_BAD_PARAMETER);

    ASSERT_EQ(archive.FindEntry(L"skin/main.xml", ZIPARC_CASE_EXACT), ZIPARC_OK);
    ASSERT_EQ(archive.OpenEntry(), ZIPARC_OK);
    EXPECT_EQ(archive.ReadEntry(buffer, 100), 100); // not yet at the end: no verdict
    EXPECT_EQ(archive.ReadEntry(buffer, sizeof(buffer)), ZIPARC_CRC_ERROR);
    // CloseEntry repeats the CRC verdict the read reached.
    EXPECT_EQ(archive.CloseEntry(), ZIPARC_CRC_ERROR);
    EXPECT_EQ(archive.GoToEntry(4), ZIPARC_OK);
    // Entry 4 is the last of five, so moving on from it reports the end of the list.
    EXPECT_EQ(archive.NextEntry(), ZIPARC_END_OF_LIST);
}

TEST_F(ZipScratch, SkinFilesFromAnArchive)
{
    const std::wstring archive = wide(fixture("python_deflated.zip"));
    std::vector<BYTE> bytes;
    // A null result means success; a failure returns a message text instead. The backslash form
    // finds the entry stored as skin/main.xml.
    EXPECT_EQ(ReadMarkupZipFile(archive.c_str(), L"Skin\\Main.xml", bytes), nullptr);
    CMarkup markup;
    ASSERT_TRUE(markup.LoadFromMem(bytes.data(), DWORD(bytes.size())));
    EXPECT_STREQ(markup.GetRoot().GetName(), L"Window");

    struct Case {
        const char* zip;
        const wchar_t* name;
        const wchar_t* message;
    };
    // Each failure kind maps to its own message; both a CRC mismatch and a local header mismatch
    // give the unzip message.
    const Case cases[] = {
        {"python_deflated.zip", L"missing.xml", L"Could not find ziped file"},
        {"no such.zip", L"skin/main.xml", L"Error opening zip file"},
        {"python_stored.zip", L"dir/", L"File is empty"},
        {"bad_crc.zip", L"skin/main.xml", L"Could not unzip file"},
        {"local_mismatch.zip", L"ten.txt", L"Could not unzip file"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ReadMarkupZipFile(wide(fixture(c.zip)).c_str(), c.name, bytes), c.message) << c.zip;
    }
    // A null archive gives the same message as an archive file that cannot be opened.
    EXPECT_STREQ(ReadMarkupZipEntry(nullptr, L"x", bytes), L"Error opening zip file");
}
