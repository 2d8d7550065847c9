#pragma once

// A TinyXML document bound to one file and one root element name: opening a
// missing file creates it, empty, with a UTF-8 byte-order mark.

#include <tinyxml.h>

#include <string>

class XmlFileDocument : public TiXmlDocument
{
public:
    // The deepest element level a file may reach (the root element is level
    // 1); a deeper file fails to open, before TinyXML parses it.
    static constexpr int kMaxDepth = 64;

    XmlFileDocument() = default;

    // 0 when the file was read and holds rootName (or was missing and has
    // been created with an empty rootName), -1 otherwise (also for a file
    // nested deeper than kMaxDepth).
    int open(const std::wstring& path, const std::string& rootName);
    TiXmlElement* getRootElement() const { return rootElement; }

    // Depth first from `from` (itself included): the first element named name.
    static bool findElement(TiXmlElement* from, const char* name, TiXmlElement** found);

private:
    int load();
    int create();

    TiXmlElement* rootElement = nullptr;
    std::wstring filePath;
    std::string rootName;
};
