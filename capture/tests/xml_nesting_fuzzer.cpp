// Any text: the nesting measured without parsing must be the depth of the
// tree TinyXML builds from it, elements linked before an error included.
#include "capture/xml_nesting.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

const int kLimit = 4096;

// The deepest element of the tree, walked without recursion.
int TreeDepth(const TiXmlNode& document)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending = {{&document, 0}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
            const int childLevel = child->ToElement() != nullptr ? level + 1 : level;
            deepest = childLevel > deepest ? childLevel : deepest;
            pending.push_back({child, childLevel});
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = capture::XmlTextAsLoaded(reinterpret_cast<const char*>(data), size);
    const int measured = capture::XmlNestingDepth(text, kLimit);
    if (measured == capture::kXmlUnreadable || measured > kLimit)
        return 0; // TinyXML would read past the text, or recurse too deep to try
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const int built = TreeDepth(document);
    if (built != measured) {
        std::fprintf(stderr, "xml nesting: measured %d, TinyXML built %d\n", measured, built);
        std::abort();
    }
    return 0;
}
