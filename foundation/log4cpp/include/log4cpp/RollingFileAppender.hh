#ifndef TAV_LOG4CPP_ROLLINGFILEAPPENDER_HH
#define TAV_LOG4CPP_ROLLINGFILEAPPENDER_HH

#include <cstddef>
#include <log4cpp/FileAppender.hh>
#include <string>

namespace log4cpp
{

// A FileAppender that, once the file has reached maxFileSize bytes after a
// write, renames name -> name.1 -> name.2 ... (dropping the oldest beyond
// maxBackupIndex) and starts a new file. All file operations use the UTF-16
// form of the name on Windows.
//
// Several processes may write one file (the browser starts a host per
// connection): a file that another process has already rolled over is not
// rolled again, and when the live file cannot be renamed the backups stay as
// they are and writing goes on in it.
class LOG4CPP_EXPORT RollingFileAppender : public FileAppender
{
public:
    RollingFileAppender(const std::string& name, const std::string& fileName, size_t maxFileSize = 10 * 1024 * 1024,
                        unsigned int maxBackupIndex = 1, bool append = true, int mode = 00644);

    virtual void setMaxBackupIndex(unsigned int maxBackups);
    virtual unsigned int getMaxBackupIndex() const;
    virtual void setMaximumFileSize(size_t maxFileSize);
    virtual size_t getMaxFileSize() const;

    virtual void rollOver();

protected:
    virtual void _append(const LoggingEvent& event);

    unsigned int _maxBackupIndex;
    unsigned short int _maxBackupIndexWidth; // digits of the backup numbers
    size_t _maxFileSize;

private:
    std::string _backupName(unsigned int index) const;
    bool _shiftBackups();
};

} // namespace log4cpp

#endif
