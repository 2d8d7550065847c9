#include "host/reply_json.h"

#include <cstdint>
#include <cstring>

namespace
{

bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

// True when any of the eight bytes of word needs an escape. `below` is the
// word-at-a-time test "some byte is below n" (n <= 128); its yes or no is
// exact, since a borrow only leaves a byte that is itself below n.
bool wordNeedsEscape(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    const auto below = [](std::uint64_t w, std::uint64_t n) { return (w - ones * n) & ~w & highs; };
    return (below(word, 0x20) | below(word ^ (ones * '"'), 1) | below(word ^ (ones * '\\'), 1)) != 0;
}

// Index of the first byte from `from` on that needs an escape, or text.size().
// Reply data is mostly base64 of a picture, up to a megabyte without a single
// escape: eight bytes per step.
std::size_t findEscape(std::string_view text, std::size_t from)
{
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (wordNeedsEscape(word))
            break;
    }
    for (; i < text.size(); ++i) {
        if (needsEscape(static_cast<unsigned char>(text[i])))
            return i;
    }
    return text.size();
}

void appendEscape(std::string& out, unsigned char c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
        static const char hex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(escape, sizeof escape);
    }
    }
}

void appendMember(std::string& out, const char* name, std::string_view value)
{
    out += '"';
    out += name;
    out += "\":\"";
    appendJsonEscaped(out, value);
    out += '"';
}

bool isContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Bytes of the sequence a lead byte starts; 1 for anything that is no lead byte.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

void appendJsonEscaped(std::string& out, std::string_view text)
{
    // Copy runs of plain bytes at once: base64 and most texts have no escapes.
    std::size_t runStart = 0;
    for (std::size_t i = findEscape(text, 0); i < text.size(); i = findEscape(text, i + 1)) {
        out.append(text, runStart, i - runStart);
        appendEscape(out, static_cast<unsigned char>(text[i]));
        runStart = i + 1;
    }
    out.append(text, runStart, text.size() - runStart);
}

std::string buildReplyJson(std::string_view actionType, std::string_view id, std::string_view data,
                           std::string_view msg, bool result)
{
    std::string reply;
    buildReplyJsonInto(reply, actionType, id, data, msg, result);
    return reply;
}

void buildReplyJsonInto(std::string& reply, std::string_view actionType, std::string_view id, std::string_view data,
                        std::string_view msg, bool result)
{
    reply.clear();
    reply.reserve(80 + actionType.size() + id.size() + data.size() + msg.size());
    reply += '{';
    appendMember(reply, "actionType", actionType);
    reply += ',';
    appendMember(reply, "id", id);
    reply += ',';
    appendMember(reply, "data", data);
    reply += ',';
    appendMember(reply, "msg", msg);
    reply += ',';
    appendMember(reply, "result", result ? "true" : "false");
    reply += '}';
}

std::size_t utf8PrefixLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    // The byte at limit is the first one left out. If it continues a
    // character, find that character's lead byte (at most 3 bytes back) and
    // cut before it, unless the sequence is malformed and ended earlier.
    std::size_t start = limit;
    while (start > 0 && limit - start < 3 && isContinuationByte(text[start]))
        --start;
    if (start < limit && start + sequenceLength(text[start]) > limit)
        return start;
    return limit;
}
