/*
 * Helpers shared by the logging tests: unique temporary directories, whole-file reads and writes,
 * line splitting that ignores "\r\n", and resetting a log4cpp category between tests.
 */
#include "log_test_util.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

namespace logtest
{

fs::path makeTempDir(const std::string& tag)
{
    // The tag, the steady-clock tick count and an atomic counter together keep names apart, even
    // for calls from several threads in the same tick.
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path dir =
        fs::temp_directory_path() / ("tavlog-" + tag + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path utf8Path(const std::string& utf8)
{
    return fs::u8path(utf8);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& content)
{
    // Truncating means the file holds exactly the given content, even if it existed before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string withoutCR(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR, or one at the very end, is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // A trailing "\n" gives no empty last line: "a\nb\n" gives {"a", "b"}.
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void resetCategory(log4cpp::Category& category)
{
    category.removeAllAppenders();
    category.setAdditivity(true);
    // Only the root has no parent. It goes back to INFO, and every other category goes to NOTSET
    // so it takes its priority from its parents.
    if (category.getParent() != nullptr) {
        category.setPriority(log4cpp::Priority::NOTSET);
    } else {
        category.setPriority(log4cpp::Priority::INFO);
    }
}

} // namespace logtest
