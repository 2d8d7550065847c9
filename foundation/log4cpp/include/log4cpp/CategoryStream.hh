#ifndef TAV_LOG4CPP_CATEGORYSTREAM_HH
#define TAV_LOG4CPP_CATEGORYSTREAM_HH

#include <ios>
#include <log4cpp/Portability.hh>
#include <log4cpp/Priority.hh>
#include <sstream>
#include <string>

namespace log4cpp
{

class LOG4CPP_EXPORT Category;
class LOG4CPP_EXPORT CategoryStream;

LOG4CPP_EXPORT CategoryStream& eol(CategoryStream& os);
LOG4CPP_EXPORT CategoryStream& left(CategoryStream& os);

// Collects a message with operator<< and logs it on flush, eol or
// destruction. A stream made for a priority that is not enabled carries
// NOTSET and discards everything (its operands are never formatted).
class LOG4CPP_EXPORT CategoryStream
{
public:
    CategoryStream(Category& category, Priority::Value priority);
    CategoryStream(CategoryStream&& other) noexcept;
    ~CategoryStream();

    inline Category& getCategory() const { return _category; }
    inline Priority::Value getPriority() const throw() { return _priority; }

    void flush();

    template <typename T> CategoryStream& operator<<(const T& t)
    {
        if (getPriority() != Priority::NOTSET) {
            buffer() << t;
        }
        return *this;
    }
    CategoryStream& operator<<(const char* t);
    // Wide text joins the message as UTF-8.
    CategoryStream& operator<<(const wchar_t* t);
    CategoryStream& operator<<(const std::wstring& t);

    std::streamsize width(std::streamsize wide);

    typedef CategoryStream& (*cspf)(CategoryStream&);
    CategoryStream& operator<<(cspf);

private:
    CategoryStream(const CategoryStream&);
    CategoryStream& operator=(const CategoryStream&);
    std::ostringstream& buffer();

    Category& _category;
    Priority::Value _priority;
    std::ostringstream* _buffer;

    LOG4CPP_EXPORT friend CategoryStream& eol(CategoryStream& os);
    LOG4CPP_EXPORT friend CategoryStream& left(CategoryStream& os);
};

} // namespace log4cpp

#endif
