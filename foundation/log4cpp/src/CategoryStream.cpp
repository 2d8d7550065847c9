/*
 * Builds one log line from stream insertions. Text collects in an ostringstream that is allocated
 * on first use and is sent to the category when flush runs, through eol or in the destructor. A
 * stream made with NOTSET priority ignores insertions, so a disabled level never allocates. Wide
 * text is turned into UTF-8 as it is inserted.
 */
#include <log4cpp/Category.hh>
#include <log4cpp/CategoryStream.hh>
#include <log4cpp/StringUtil.hh>

namespace log4cpp
{

CategoryStream::CategoryStream(Category& category, Priority::Value priority)
    : _category(category), _priority(priority), _buffer(nullptr)
{
}

CategoryStream::CategoryStream(CategoryStream&& other) noexcept
    : _category(other._category), _priority(other._priority), _buffer(other._buffer)
{
    // The moved-from stream gives up its buffer, so only the new stream flushes and deletes it.
    other._buffer = nullptr;
}

CategoryStream::~CategoryStream()
{
    flush();
}

std::ostringstream& CategoryStream::buffer()
{
    if (_buffer == nullptr) {
        _buffer = new std::ostringstream;
    }
    return *_buffer;
}

void CategoryStream::flush()
{
    if (_buffer != nullptr) {
        try {
            getCategory().log(getPriority(), _buffer->str());
        } catch (...) {
            // no memory to copy the text: the line is dropped (flush runs in the destructor)
        }
        // The buffer is freed even when logging threw, so the next insertion starts a fresh line.
        delete _buffer;
        _buffer = nullptr;
    }
}

CategoryStream& CategoryStream::operator<<(const char* t)
{
    if (getPriority() != Priority::NOTSET) {
        // A null narrow string is written as "(null)", while a null wide string is skipped.
        buffer() << (t != nullptr ? t : "(null)");
    }
    return *this;
}

CategoryStream& CategoryStream::operator<<(const wchar_t* t)
{
    if (getPriority() != Priority::NOTSET && t != nullptr) {
        buffer() << StringUtil::wideToUtf8(t);
    }
    return *this;
}

CategoryStream& CategoryStream::operator<<(const std::wstring& t)
{
    if (getPriority() != Priority::NOTSET) {
        buffer() << StringUtil::wideToUtf8(t);
    }
    return *this;
}

std::streamsize CategoryStream::width(std::streamsize wide)
{
    if (getPriority() != Priority::NOTSET) {
        return buffer().width(wide);
    }
    return 0;
}

CategoryStream& CategoryStream::operator<<(cspf pf)
{
    return (*pf)(*this);
}

CategoryStream& eol(CategoryStream& os)
{
    if (os._buffer != nullptr) {
        os.flush();
    }
    return os;
}

CategoryStream& left(CategoryStream& os)
{
    if (os._buffer != nullptr) {
        os._buffer->setf(std::ios::left);
    }
    return os;
}

} // namespace log4cpp
