#pragma once

// Growable text holders of the settings layer: the text lives in a vector that
// always holds its terminating NUL.

#include <cstddef>
#include <vector>

class StringStorage
{
public:
    StringStorage();
    explicit StringStorage(const wchar_t* text);
    virtual ~StringStorage() = default;

    // A null pointer stores "".
    virtual void setString(const wchar_t* text);
    // printf-style, wide %s; the vector is sized to fit the result.
    void format(const wchar_t* format, ...);

    const wchar_t* getString() const { return buffer.data(); }
    size_t getLength() const { return buffer.size() - 1; }
    bool isEmpty() const { return getLength() == 0; }
    bool isEqualTo(const wchar_t* other) const;

private:
    std::vector<wchar_t> buffer;
};

class AnsiStringStorage
{
public:
    AnsiStringStorage();
    virtual ~AnsiStringStorage() = default;

    // A null pointer stores "".
    virtual void setString(const char* text);

    const char* getString() const { return buffer.data(); }
    size_t getLength() const { return buffer.size() - 1; }

private:
    std::vector<char> buffer;
};

// The settings layer's error: a message, thrown by value.
class Exception
{
public:
    explicit Exception(const wchar_t* message) : message(message) {}
    virtual ~Exception() = default;
    const wchar_t* getMessage() const { return message.getString(); }

private:
    StringStorage message;
};
