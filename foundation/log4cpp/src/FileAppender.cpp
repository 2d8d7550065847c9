#include <log4cpp/FileAppender.hh>
#include <log4cpp/RollingFileAppender.hh>

#include <fcntl.h>

#include <cstdio>
#include <cwchar>
#include <iomanip>
#include <sstream>

#include "Platform.hh"

#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace log4cpp
{

FileAppender::FileAppender(const std::string& name, const std::string& fileName, bool append, int mode)
    : LayoutAppender(name), _fileName(fileName), _fd(-1),
      _flags(O_CREAT | O_APPEND | O_WRONLY | (append ? 0 : O_TRUNC)), _mode(mode)
{
    _fd = _openFile();
}

FileAppender::FileAppender(const std::string& name, int fd)
    : LayoutAppender(name), _fileName(), _fd(fd), _flags(O_CREAT | O_APPEND | O_WRONLY), _mode(00644)
{
}

FileAppender::~FileAppender()
{
    close();
}

int FileAppender::_openFile()
{
    int fd = platform::openFile(_fileName, _flags, _mode);
    if (fd < 0) {
        unsigned long error = platform::lastError();
        std::wstring wideName = platform::utf8ToWide(_fileName.c_str());
        std::wostringstream message;
        message << L"Open file error: filename: " << wideName << L", error: " << error;
        std::wstring text = message.str();
        if (text.size() > 1023) {
            text.resize(1023);
        }
        platform::debugOutput(text);
    }
    return fd;
}

bool FileAppender::reopen()
{
    if (_fileName.empty()) {
        return true;
    }
    std::lock_guard<std::recursive_mutex> lock(_appendMutex);
    int fd = _openFile();
    if (fd < 0) {
        return false;
    }
    if (_fd != -1) {
        platform::closeFile(_fd);
    }
    _fd = fd;
    return true;
}

void FileAppender::close()
{
    std::lock_guard<std::recursive_mutex> lock(_appendMutex);
    if (_fd != -1) {
        platform::closeFile(_fd);
        _fd = -1;
    }
}

void FileAppender::setAppend(bool append)
{
    if (append) {
        _flags &= ~O_TRUNC;
    } else {
        _flags |= O_TRUNC;
    }
}

bool FileAppender::getAppend() const
{
    return (_flags & O_TRUNC) == 0;
}

void FileAppender::setMode(int mode)
{
    _mode = mode;
}

int FileAppender::getMode() const
{
    return _mode;
}

void FileAppender::_append(const LoggingEvent& event)
{
    // Descriptor 0 is a valid file (a process may start with standard input closed).
    if (_fd >= 0) {
        std::string text = _getLayout().format(event);
        platform::writeFile(_fd, text.data(), text.size());
    }
}

namespace
{

unsigned short digitsOf(unsigned int value)
{
    unsigned short digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

RollingFileAppender::RollingFileAppender(const std::string& name, const std::string& fileName, size_t maxFileSize,
                                         unsigned int maxBackupIndex, bool append, int mode)
    : FileAppender(name, fileName, append, mode), _maxBackupIndex(maxBackupIndex > 0 ? maxBackupIndex : 1),
      _maxBackupIndexWidth(digitsOf(maxBackupIndex > 0 ? maxBackupIndex : 1)), _maxFileSize(maxFileSize)
{
}

void RollingFileAppender::setMaxBackupIndex(unsigned int maxBackups)
{
    std::lock_guard<std::recursive_mutex> lock(_appendMutex);
    _maxBackupIndex = maxBackups;
    _maxBackupIndexWidth = digitsOf(maxBackups);
}

unsigned int RollingFileAppender::getMaxBackupIndex() const
{
    return _maxBackupIndex;
}

void RollingFileAppender::setMaximumFileSize(size_t maxFileSize)
{
    _maxFileSize = maxFileSize;
}

size_t RollingFileAppender::getMaxFileSize() const
{
    return _maxFileSize;
}

std::string RollingFileAppender::_backupName(unsigned int index) const
{
    std::ostringstream name;
    name << _fileName << '.' << std::setw(_maxBackupIndexWidth) << std::setfill('0') << index;
    return name.str();
}

// Moves name.1 ... name.n up by one, dropping name.max when all exist. Only
// the backups that exist are touched, so a huge maxBackupIndex costs nothing.
// False when a file could not be moved or dropped (another program holds it):
// the backups that moved stay where they are, none is lost.
bool RollingFileAppender::_shiftBackups()
{
    unsigned int existing = 0;
    while (existing < _maxBackupIndex && platform::fileExists(_backupName(existing + 1))) {
        ++existing;
    }
    if (existing == _maxBackupIndex) {
        if (platform::removeFile(_backupName(existing)) != 0) {
            return false;
        }
        --existing;
    }
    for (unsigned int i = existing; i >= 1; --i) {
        if (platform::renameFile(_backupName(i), _backupName(i + 1)) != 0) {
            return false;
        }
    }
    return true;
}

void RollingFileAppender::rollOver()
{
    std::lock_guard<std::recursive_mutex> lock(_appendMutex);
    if (_fd != -1) {
        platform::closeFile(_fd);
        _fd = -1;
    }
    if (_maxBackupIndex > 0) {
        // The live file moves aside before any backup is touched. Another
        // program may hold it open without delete sharing: then it stays, the
        // backups stay as they are, and writing goes on in it.
        const std::string aside = _fileName + "." + platform::currentProcessId() + ".rolling";
        if (platform::renameFile(_fileName, aside) == 0) {
            if (!_shiftBackups() || platform::renameFile(aside, _backupName(1)) != 0) {
                platform::renameFile(aside, _fileName);
            }
        }
    }
    _fd = _openFile();
}

void RollingFileAppender::_append(const LoggingEvent& event)
{
    FileAppender::_append(event);
    if (_fd >= 0) {
        long long size = platform::seekToEnd(_fd);
        if (size >= 0 && static_cast<unsigned long long>(size) >= _maxFileSize) {
            if (platform::isSameFile(_fd, _fileName)) {
                rollOver();
            } else {
                // Another process (a second host) has rolled the file over:
                // continue in the new one instead of rolling that over too.
                platform::closeFile(_fd);
                _fd = _openFile();
            }
        }
    }
}

} // namespace log4cpp
