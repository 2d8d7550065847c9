/*
 * Tests readFrame on JSON frames with a little-endian length prefix, fed through a ByteSource that
 * hands out a few bytes at a time as a pipe does. It covers the failure status of each kind of bad
 * input, how NativeMessage converts JSON members of any type, and writeFrameTo's header and whole
 * frames under concurrent writers. MemorySource plays the pipe, header and frame build the input,
 * and readOne wraps readFrame and frees its buffer. splitFrames and contents read the writer's
 * output back.
 */
#include "frame_reader.h"
#include "frame_writer.h"
#include "native_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Delivers a fixed byte string, a few bytes at a time, as a pipe would.
class MemorySource : public ByteSource {
public:
    // The default chunk of 3 splits even the 4-byte header across two reads, so readFrame must
    // loop over short reads.
    explicit MemorySource(std::string bytes, size_t chunk = 3) : bytes(std::move(bytes)), chunk(chunk) {}
    size_t read(void* buffer, size_t size) override
    {
        // n is the smallest of the request, the chunk and what remains, so once the bytes run out
        // read returns 0, and that is how end of input shows.
        size_t n = std::min({size, chunk, bytes.size() - pos});
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
        return n;
    }

private:
    std::string bytes;
    size_t chunk;
    size_t pos = 0;
};

std::string header(uint32_t n)
{
    // The low byte comes first: 266 (0x10A) gives 0x0A, 0x01, 0, 0.
    return std::string{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                       static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
}

std::string frame(const std::string& body) { return header(static_cast<uint32_t>(body.size())) + body; }

struct Read {
    FrameStatus status;
    std::string body;
    Json::Value root;
};

Read readOne(ByteSource& in)
{
    Read r;
    char* buffer = nullptr;
    r.status = readFrame(in, buffer, r.root);
    // buffer may stay null when reading fails. The copy is made as a C string, so body ends at the
    // first zero byte.
    if (buffer)
        r.body = buffer;
    delete[] buffer;
    return r;
}

TEST(FrameReader, LengthBytesAreRawLittleEndian)
{
    // 0x20 and 0x1A are ordinary length bytes, not blanks or end-of-file marks.
    const std::string body32 = R"({"actionType":"heatrate","i":12})";
    const std::string body26 = R"({"actionType":"heatrate" })";
    ASSERT_EQ(body32.size(), 32u);
    ASSERT_EQ(body26.size(), 26u);

    // 0x20 is 32 and 0x1A is 26, the body sizes asserted above.
    MemorySource in(std::string("\x20\0\0\0", 4) + body32 + std::string("\x1A\0\0\0", 4) + body26);
    Read first = readOne(in);
    EXPECT_EQ(first.status, FrameStatus::Ok);
    EXPECT_EQ(first.body, body32);
    Read second = readOne(in);
    EXPECT_EQ(second.status, FrameStatus::Ok);
    EXPECT_EQ(second.body, body26);
}

TEST(FrameReader, BodyWithLineBreaksIsReadWholeAndTheNextFrameFollows)
{
    // The CR and LF bytes must come back byte for byte, and the read must stop at the announced
    // length so the second frame still parses.
    const std::string multiLine = "{\r\n\"actionType\" :\n \"heatrate\",\r\n\"id\":\"7\"\n}\r\n";
    MemorySource in(frame(multiLine) + frame(R"({"id":"8"})"));
    Read first = readOne(in);
    ASSERT_EQ(first.status, FrameStatus::Ok);
    EXPECT_EQ(first.body, multiLine);
    EXPECT_EQ(NativeMessage(first.root).id, "7");
    Read second = readOne(in);
    ASSERT_EQ(second.status, FrameStatus::Ok);
    EXPECT_EQ(NativeMessage(second.root).id, "8");
}

TEST(FrameReader, Failures)
{
    struct Case {
        const char* name;
        std::string input;
        FrameStatus expected;
    } cases[] = {
        {"no input", "", FrameStatus::HeaderByte1Missing},
        {"one header byte", std::string("\x05", 1), FrameStatus::HeaderByte2Missing},
        {"two header bytes", std::string("\x05\0", 2), FrameStatus::HeaderByte3Missing},
        {"three header bytes", std::string("\x05\0\0", 3), FrameStatus::HeaderByte4Missing},
        {"length 0", header(0), FrameStatus::ParseFailed},
        {"input ends before the body", header(10), FrameStatus::ParseFailed},
        {"not JSON", frame("hello"), FrameStatus::ParseFailed},
        {"length + 1 would wrap", header(0xFFFFFFFFu) + "{}", FrameStatus::NoBuffer},
        {"nesting deeper than the parser goes", frame(std::string(5000, '[')), FrameStatus::ParseFailed},
    };
    for (const Case& c : cases) {
        MemorySource in(c.input);
        EXPECT_EQ(readOne(in).status, c.expected) << c.name;
    }
    // missingHeaderByte gives the number of the missing header byte, counting from 1, or 0 for any
    // status that is not a missing byte.
    EXPECT_EQ(missingHeaderByte(FrameStatus::HeaderByte3Missing), 3);
    EXPECT_EQ(missingHeaderByte(FrameStatus::ParseFailed), 0);
}

TEST(FrameReader, ShortBodyIsWhatArrivedAndStopsAtTheFirstZeroByte)
{
    // The header announces 100 bytes but only 10 follow. Because some body bytes did arrive, the
    // frame still parses, unlike header(10) with nothing after it.
    MemorySource truncated(header(100) + R"({"id":"x"})");
    Read r = readOne(truncated);
    EXPECT_EQ(r.status, FrameStatus::Ok);
    EXPECT_EQ(NativeMessage(r.root).id, "x");

    // 18 bytes: 10 of JSON, a zero byte and 7 of "garbage". Only the JSON before the zero is
    // parsed.
    MemorySource withNul(frame(std::string("{\"id\":\"y\"}\0garbage", 18)));
    r = readOne(withNul);
    EXPECT_EQ(r.status, FrameStatus::Ok);
    EXPECT_EQ(NativeMessage(r.root).id, "y");
}

Json::Value parse(const std::string& text)
{
    MemorySource in(frame(text));
    Read r = readOne(in);
    // EXPECT rather than ASSERT, so a failed read still returns the root and the caller's checks
    // run.
    EXPECT_EQ(r.status, FrameStatus::Ok) << text;
    return r.root;
}

TEST(NativeMessage, ConvertsMembersWithoutThrowing)
{
    struct Case {
        const char* json;
        const char* id;
        bool result;
    } cases[] = {
        {R"({"id":"abc","result":"false"})", "abc", true},  // a non-empty string is true
        {R"({"id":true,"result":""})", "true", false},
        {R"({"id":false,"result":true})", "false", true},
        {R"({"result":false})", "", false},
        {R"({"id":12,"result":0})", "12", false},
        {R"({"id":-3,"result":2})", "-3", true},
        {R"({"id":1.5,"result":0.5})", "1.5", true},
        {R"({"id":null,"result":null})", "", false},
        {R"({"id":[1],"result":[1]})", "", true},
        {R"({"id":{},"result":[]})", "", false},
        {R"({"id":{"a":1},"result":{"a":1}})", "", true},
        {"null", "", false},
        {"[1,2]", "", false},
        {"\"text\"", "", false},
        {"42", "", false},
    };
    // id takes strings, booleans and numbers as text, while null, arrays and objects give "".
    // result is true for non-empty strings, non-zero numbers and non-empty arrays or objects. A
    // root that is not an object leaves both at their defaults.
    for (const Case& c : cases) {
        NativeMessage m(parse(c.json));
        EXPECT_EQ(m.id, c.id) << c.json;
        EXPECT_EQ(m.result, c.result) << c.json;
    }
}

TEST(NativeMessage, ReadsAllFiveFields)
{
    NativeMessage m(parse(R"({"actionType":"setlocalclipboard","id":"9","data":"héllo","msg":"m","result":true})"));
    EXPECT_EQ(m.actionType, "setlocalclipboard");
    EXPECT_EQ(m.id, "9");
    EXPECT_EQ(m.data, "héllo");
    EXPECT_EQ(m.msg, "m");
    EXPECT_TRUE(m.result);

    NativeMessage empty;
    EXPECT_TRUE(empty.actionType.empty() && empty.id.empty() && empty.data.empty() && empty.msg.empty());
    EXPECT_FALSE(empty.result);
}

// Splits a byte stream back into frame bodies; fails on a torn frame.
std::vector<std::string> splitFrames(const std::string& bytes)
{
    std::vector<std::string> bodies;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // These checks do not stop the loop. substr clamps a short body, so a torn frame shows up
        // as a failure rather than reading past the end.
        EXPECT_LE(pos + 4, bytes.size());
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
        EXPECT_LE(pos + 4 + n, bytes.size());
        bodies.push_back(bytes.substr(pos + 4, n));
        pos += 4 + n;
    }
    return bodies;
}

std::string contents(FILE* file)
{
    std::string bytes;
    // The writers leave the position at the end, so reading starts from the beginning again.
    std::rewind(file);
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    return bytes;
}

TEST(FrameWriter, HeaderIsLittleEndianLength)
{
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    writeFrameTo(out, std::string(266, 'x'));
    std::string bytes = contents(out);
    std::fclose(out);
    // 266 body bytes plus the 4-byte header.
    ASSERT_EQ(bytes.size(), 270u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x0A\x01\0\0", 4));
}

TEST(FrameWriter, ConcurrentRepliesStayWhole)
{
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const int threads = 8, perThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([out, t] {
            // Different sizes so a torn frame would show as a bad length or body.
            std::string body(1000 + t * 4099, static_cast<char>('a' + t));
            for (int i = 0; i < perThread; ++i)
                writeFrameTo(out, body);
        });
    }
    for (std::thread& w : writers)
        w.join();
    std::vector<std::string> bodies = splitFrames(contents(out));
    std::fclose(out);
    // 8 threads × 200 frames = 1600 bodies, with none lost or merged.
    ASSERT_EQ(bodies.size(), static_cast<size_t>(threads * perThread));
    for (const std::string& body : bodies) {
        ASSERT_FALSE(body.empty());
        // A body made of one letter whose length fits that letter proves no other thread's bytes
        // or header landed inside it.
        EXPECT_EQ(body.find_first_not_of(body[0]), std::string::npos);
        EXPECT_EQ(body.size(), 1000u + static_cast<size_t>(body[0] - 'a') * 4099u);
    }
}

}  // namespace
