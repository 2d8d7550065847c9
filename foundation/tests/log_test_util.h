// Helpers for the logging tests; they build against Debian's log4cpp and the
// compatible core alike.
#pragma once

#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/Category.hh>
#include <log4cpp/Layout.hh>
#include <log4cpp/Priority.hh>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace logtest
{

namespace fs = std::filesystem;

// A fresh, empty directory under the system's temporary directory.
fs::path makeTempDir(const std::string& tag);
// A path from UTF-8 text (non-ASCII names on Windows too).
fs::path utf8Path(const std::string& utf8);
std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& content);
// "\r\n" -> "\n" (log files are written in text mode on Windows).
std::string withoutCR(const std::string& text);
std::vector<std::string> splitLines(const std::string& text);

// Keeps every event it gets (message, priority, category), in order.
class CaptureAppender : public log4cpp::AppenderSkeleton
{
public:
    struct Record {
        std::string category;
        std::string message;
        std::string ndc;
        int priority;
    };
    explicit CaptureAppender(const std::string& name) : log4cpp::AppenderSkeleton(name) {}
    ~CaptureAppender() override {}
    void close() override {}
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout* layout) override { delete layout; }
    std::vector<Record> records()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_;
    }
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const Record& r : records())
            out.push_back(r.message);
        return out;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_.size();
    }

protected:
    void _append(const log4cpp::LoggingEvent& event) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.push_back({event.categoryName, event.message, event.ndc, event.priority});
    }

private:
    std::mutex mutex_;
    std::vector<Record> records_;
};

// A category outside the hierarchy (under the root) that counts how often a
// message is formatted: _logUnconditionally runs only for enabled calls.
class CountingCategory : public log4cpp::Category
{
public:
    CountingCategory(const std::string& name, log4cpp::Priority::Value priority)
        : log4cpp::Category(name, &log4cpp::Category::getRoot(), priority)
    {
    }
    std::atomic<int> formatted{0};

protected:
    using log4cpp::Category::_logUnconditionally;
    void _logUnconditionally(log4cpp::Priority::Value priority, const char* format, va_list arguments) throw() override
    {
        ++formatted;
        log4cpp::Category::_logUnconditionally(priority, format, arguments);
    }
};

// Resets a category to its start state: no appenders, additive, NOTSET.
void resetCategory(log4cpp::Category& category);

// Gives each test categories of its own below a root left at INFO, and shuts
// logging down after it.
class LoggingTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        log4cpp::Category::shutdown();
        log4cpp::Category::getRoot().setPriority(log4cpp::Priority::INFO);
    }
    log4cpp::Category& fresh(const std::string& name)
    {
        log4cpp::Category& c = log4cpp::Category::getInstance(name);
        resetCategory(c);
        return c;
    }
};

} // namespace logtest
