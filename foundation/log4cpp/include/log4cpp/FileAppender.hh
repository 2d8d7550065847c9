#ifndef TAV_LOG4CPP_FILEAPPENDER_HH
#define TAV_LOG4CPP_FILEAPPENDER_HH

#include <log4cpp/LayoutAppender.hh>
#include <string>

namespace log4cpp
{

// Appends each formatted event to a file in one write call. The file name is
// UTF-8; on Windows it is opened through its UTF-16 form, so names outside the
// ANSI code page work. A file that cannot be opened is reported to the
// debugger output (standard error elsewhere); events are then dropped until a
// reopen succeeds.
class LOG4CPP_EXPORT FileAppender : public LayoutAppender
{
public:
    FileAppender(const std::string& name, const std::string& fileName, bool append = true, int mode = 00644);
    // Wraps an open descriptor (not closed by reopen, which does nothing).
    FileAppender(const std::string& name, int fd);
    virtual ~FileAppender();

    virtual bool reopen();
    virtual void close();
    virtual void setAppend(bool append);
    virtual bool getAppend() const;
    virtual void setMode(int mode);
    virtual int getMode() const;

protected:
    virtual void _append(const LoggingEvent& event);

    // Opens _fileName with _flags and _mode; -1 (and the debugger message) on failure.
    int _openFile();

    const std::string _fileName;
    int _fd;
    int _flags;
    int _mode;
};

} // namespace log4cpp

#endif
