#pragma once

// A fresh, empty folder under the system's temporary directory, named apart
// for every call, so test runs of several trees, worktrees or clones at once
// never share one: a name another process took first is passed over.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

inline std::filesystem::path makeScratchFolder(const std::string& tag)
{
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("tav-" + tag + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(folder))
            return folder;
    }
}
