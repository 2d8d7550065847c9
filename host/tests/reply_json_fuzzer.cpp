// Any bytes as a reply member must give a reply that parses back to them,
// and the UTF-8 cut must stay within its limit and never split a character.
#include "host/reply_json.h"

#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    const std::string reply = buildReplyJson("a", text, "", "", false);
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;
    Json::Value root;
    std::string errors;
    std::istringstream stream(reply);
    if (!Json::parseFromStream(builder, stream, &root, &errors))
        std::abort();
    // jsoncpp keeps bytes of strings as they are, so the member comes back whole.
    if (root["id"].asString() != text)
        std::abort();

    const std::size_t limit = size ? bytes[0] % (size + 1) : 0;
    const std::size_t cut = utf8PrefixLength(text, limit);
    if (cut > limit || cut + 3 < limit)
        std::abort();
    // Cutting short of the limit happens only before a lead byte.
    if (cut < limit && bytes[cut] < 0xC0)
        std::abort();
    return 0;
}
