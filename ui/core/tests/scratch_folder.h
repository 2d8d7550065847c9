#pragma once

// A fresh, empty folder under the system's temporary directory, named apart
// for every call, so test runs of several trees or worktrees never share one.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

inline std::filesystem::path makeScratchFolder(const std::string& tag)
{
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("uicore-" + tag + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
