#include "capture/xml_file_document.h"

#include "capture/xml_nesting.h"

#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const int kExists = 0;
const int kReadable = 4;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

// The whole file as TinyXML would parse it, measured: false when its elements
// nest deeper than the limit or TinyXML would read past its end.
bool nestsWithin(FILE* file, int limit)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return false;
    const long length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0)
        return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && fread(&bytes[0], 1, bytes.size(), file) != bytes.size())
        return false;
    const int depth = capture::XmlNestingDepth(capture::XmlTextAsLoaded(bytes.data(), bytes.size()), limit);
    return depth != capture::kXmlUnreadable && depth <= limit;
}

} // namespace

int XmlFileDocument::open(const std::wstring& path, const std::string& name)
{
    rootElement = nullptr;
    filePath = path;
    rootName = name;
    return _waccess(filePath.c_str(), kExists) == 0 ? load() : create();
}

int XmlFileDocument::load()
{
    // Reading is all this needs: a read-only language file is a good one.
    if (_waccess(filePath.c_str(), kReadable) != 0)
        return -1;
    FILE* file = nullptr;
    if (_wfopen_s(&file, filePath.c_str(), L"rb") != 0 || file == nullptr)
        return -1;
    // TinyXML's parser recurses once per element level: a file nested too
    // deep for the stack is refused before it is parsed.
    const bool loaded = nestsWithin(file, kMaxDepth) && LoadFile(file, TIXML_ENCODING_UTF8);
    fclose(file);
    if (!loaded)
        return -1;
    TiXmlElement* first = FirstChildElement();
    if (first == nullptr)
        return -1;
    TiXmlElement* found = nullptr;
    if (!findElement(first, rootName.c_str(), &found))
        return -1;
    rootElement = found;
    return 0;
}

int XmlFileDocument::create()
{
    LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "yes"));
    rootElement = static_cast<TiXmlElement*>(LinkEndChild(new TiXmlElement(rootName.c_str())));
    FILE* file = nullptr;
    if (_wfopen_s(&file, filePath.c_str(), L"w") != 0 || file == nullptr)
        return 0;
    static const unsigned char bom[] = {0xEF, 0xBB, 0xBF};
    fwrite(bom, 1, sizeof bom, file);
    SaveFile(file);
    fclose(file);
    return 0;
}

bool XmlFileDocument::findElement(TiXmlElement* from, const char* name, TiXmlElement** found)
{
    if (from == nullptr)
        return false;
    if (strcmp(from->Value(), name) == 0) {
        *found = from;
        return true;
    }
    for (TiXmlElement* child = from->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        if (findElement(child, name, found))
            return true;
    }
    return false;
}
