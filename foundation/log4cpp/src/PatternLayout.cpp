/*
 * Compiles a conversion pattern into an ordered list of component objects, and renders an event by
 * letting each component append its piece to one stream. setConversionPattern parses into a local
 * list and swaps it in only on success, so a malformed pattern throws ConfigureFailure and leaves
 * the previous pattern in force. The layout holds its components as raw pointers and frees them
 * through deleteAll; a width-modified component owns the component it wraps. format reads nothing
 * but this list and the event.
 */
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <memory>
#include <vector>

#include "Platform.hh"

namespace log4cpp
{

const char* PatternLayout::DEFAULT_CONVERSION_PATTERN = "%m%n";
const char* PatternLayout::SIMPLE_CONVERSION_PATTERN = "%p - %m%n";
const char* PatternLayout::BASIC_CONVERSION_PATTERN = "%R %p %c %x: %m%n";
const char* PatternLayout::TTCC_CONVERSION_PATTERN = "%r [%t] %p %c %x - %m%n";

namespace
{

typedef PatternLayout::PatternComponent Component;

// Widths and precisions beyond this are taken as this (no pattern needs more,
// and a runaway number must not make every event allocate gigabytes).
const size_t kMaxWidth = 4096;

int parsePrecision(const std::string& spec)
{
    // strtol stops at the first non-digit, so "3x" gives 3 and text without a leading number gives
    // 0; the result is clamped to 0..kMaxWidth, so "-2" gives 0.
    long value = std::strtol(spec.c_str(), nullptr, 10);
    return static_cast<int>(value < 0 ? 0 : (value > static_cast<long>(kMaxWidth) ? kMaxWidth : value));
}

class LiteralComponent : public Component
{
public:
    explicit LiteralComponent(const std::string& text) : _text(text) {}
    void append(std::ostringstream& out, const LoggingEvent&) override { out << _text; }

private:
    std::string _text;
};

class CategoryComponent : public Component
{
public:
    // An empty brace spec means no precision (-1); a spec that parses to 0 also prints the full
    // name.
    explicit CategoryComponent(const std::string& spec) : _precision(spec.empty() ? -1 : parsePrecision(spec)) {}
    void append(std::ostringstream& out, const LoggingEvent& event) override
    {
        if (_precision < 1) {
            out << event.categoryName;
            return;
        }
        // The last _precision dot-separated components.
        const std::string& name = event.categoryName;
        std::string::size_type begin = name.size();
        for (int i = 0; i < _precision; ++i) {
            std::string::size_type dot = begin == 0 ? std::string::npos : name.rfind('.', begin - 1);
            if (dot == std::string::npos) {
                begin = 0;
                break;
            }
            begin = dot;
        }
        out << (begin == 0 ? name : name.substr(begin + 1));
    }

private:
    int _precision;
};

// %d{...}: strftime specifiers and %l (milliseconds). Each specifier is
// formatted on its own, so no output can overflow the buffer. A specifier the
// C runtime may not know (the Windows runtime would call its invalid-parameter
// handler, which ends the process) is written as it stands.
class DateComponent : public Component
{
public:
    explicit DateComponent(std::string spec)
    {
        // A spec naming none of the three formats is used as given; an empty one takes the ISO8601
        // form.
        if (spec.empty() || spec == "ISO8601") {
            spec = "%Y-%m-%d %H:%M:%S,%l";
        } else if (spec == "ABSOLUTE") {
            spec = "%H:%M:%S,%l";
        } else if (spec == "DATE") {
            spec = "%d %b %Y %H:%M:%S,%l";
        }
        std::string literal;
        // The spec is split once here so that append does no parsing: "%H:%M,%l" becomes Strftime
        // "%H", Text ":", Strftime "%M", Text "," and Millis. Text between specifiers is gathered
        // and flushed as one piece.
        for (size_t i = 0; i < spec.size(); ++i) {
            const size_t length = specifierLength(spec, i);
            if (length == 0) {
                literal += spec[i];
                continue;
            }
            if (!literal.empty()) {
                _pieces.push_back({Piece::Text, literal});
                literal.clear();
            }
            const std::string specifier = spec.substr(i, length);
            _pieces.push_back({specifier == "%l" ? Piece::Millis : Piece::Strftime, specifier});
            i += length - 1;
        }
        if (!literal.empty()) {
            _pieces.push_back({Piece::Text, literal});
        }
    }
    void append(std::ostringstream& out, const LoggingEvent& event) override
    {
        // If localTime fails, these zeroed fields are what gets formatted.
        std::tm tm{};
        platform::localTime(static_cast<std::time_t>(event.timeStamp.getSeconds()), tm);
        for (const Piece& piece : _pieces) {
            switch (piece.kind) {
            case Piece::Text: out << piece.text; break;
            case Piece::Millis:
                // Milliseconds are zero-padded to three digits, so 7 becomes "007"; setw covers
                // only that insertion, and the fill goes back to a space so later padded output on
                // this shared stream is unaffected.
                out << std::setw(3) << std::setfill('0') << event.timeStamp.getMilliSeconds() << std::setfill(' ');
                break;
            case Piece::Strftime: {
                char buffer[256];
                // strftime returns 0 when the result would not fit or is empty, so such a piece
                // writes nothing.
                out.write(buffer,
                          static_cast<std::streamsize>(std::strftime(buffer, sizeof buffer, piece.text.c_str(), &tm)));
                break;
            }
            }
        }
    }

private:
    struct Piece {
        enum Kind { Text, Strftime, Millis } kind;
        std::string text;
    };

    // The length of the specifier at spec[i] ("%Y", "%#d", "%l"), or 0 when
    // what stands there is plain text. Only what every C runtime here knows
    // (the C89 set, with the "#" flag) goes to strftime.
    static size_t specifierLength(const std::string& spec, size_t i)
    {
        static const std::string known = "aAbBcdHIjmMpSUwWxXyYzZ%";
        // A lone '%' at the end of the spec is text.
        if (spec[i] != '%' || i + 1 >= spec.size()) {
            return 0;
        }
        const char next = spec[i + 1];
        if (next == 'l' || known.find(next) != std::string::npos) {
            return 2;
        }
        // "%#" counts only when a known letter follows; in "%#%" it stays text, and that second
        // '%' starts its own specifier.
        if (next == '#' && i + 2 < spec.size() && spec[i + 2] != '%' && known.find(spec[i + 2]) != std::string::npos) {
            return 3;
        }
        return 0;
    }

    std::vector<Piece> _pieces;
};

class MessageComponent : public Component
{
public:
    void append(std::ostringstream& out, const LoggingEvent& event) override { out << event.message; }
};

class LineSeparatorComponent : public Component
{
public:
    void append(std::ostringstream& out, const LoggingEvent&) override { out << "\n"; }
};

class PriorityComponent : public Component
{
public:
    void append(std::ostringstream& out, const LoggingEvent& event) override
    {
        out << Priority::getPriorityName(event.priority);
    }
};

class MillisSinceStartComponent : public Component
{
public:
    void append(std::ostringstream& out, const LoggingEvent& event) override
    {
        const TimeStamp& start = TimeStamp::getStartTime();
        // Computed in long long so that seconds times 1000 cannot overflow. Start 100 s 900 ms and
        // event 102 s 50 ms give 2*1000 + (50 - 900) = 1150; a negative millisecond difference
        // still sums correctly.
        long long ms = (static_cast<long long>(event.timeStamp.getSeconds()) - start.getSeconds()) * 1000 +
                       (event.timeStamp.getMilliSeconds() - start.getMilliSeconds());
        out << ms;
    }
};

class SecondsSinceEpochComponent : public Component
{
public:
    void append(std::ostringstream& out, const LoggingEvent& event) override { out << event.timeStamp.getSeconds(); }
};

class ThreadNameComponent : public Component
{
public:
    void append(std::ostringstream& out, const LoggingEvent& event) override { out << event.threadName; }
};

class ProcessorTimeComponent : public Component
{
public:
    // std::clock counts processor time in CLOCKS_PER_SEC units, not milliseconds, and gives -1
    // when it is unavailable.
    void append(std::ostringstream& out, const LoggingEvent&) override { out << static_cast<long long>(std::clock()); }
};

class NdcComponent : public Component
{
public:
    void append(std::ostringstream& out, const LoggingEvent& event) override { out << event.ndc; }
};

// Minimum width (padded, left-aligned with "-") and maximum width (cut).
class FormatModifierComponent : public Component
{
public:
    FormatModifierComponent(Component* inner, size_t minWidth, size_t maxWidth, bool alignLeft)
        : _inner(inner), _minWidth(minWidth), _maxWidth(maxWidth), _alignLeft(alignLeft)
    {
    }
    void append(std::ostringstream& out, const LoggingEvent& event) override
    {
        // The inner output goes to its own stream so that its length is known before cutting and
        // padding. Widths count bytes, so multi-byte UTF-8 text is measured in bytes.
        std::ostringstream part;
        _inner->append(part, event);
        std::string text = part.str();
        // Cutting keeps the first _maxWidth characters and drops the tail, so "%.3p" turns "ERROR"
        // into "ERR"; a maximum of 0 means no limit.
        if (_maxWidth > 0 && text.size() > _maxWidth) {
            text.erase(_maxWidth);
        }
        // Padding goes after the text with "-" and before it otherwise: "%6p" on "INFO" gives "
        // INFO" and "%-6p" gives "INFO  ".
        if (text.size() < _minWidth) {
            std::string pad(_minWidth - text.size(), ' ');
            text = _alignLeft ? text + pad : pad + text;
        }
        out << text;
    }

private:
    std::unique_ptr<Component> _inner;
    size_t _minWidth;
    size_t _maxWidth;
    bool _alignLeft;
};

// Empties the vector after deleting, so a later call on the same vector deletes nothing.
void deleteAll(std::vector<Component*>& components)
{
    for (Component* c : components) {
        delete c;
    }
    components.clear();
}

} // namespace

PatternLayout::PatternLayout()
{
    setConversionPattern(DEFAULT_CONVERSION_PATTERN);
}

PatternLayout::~PatternLayout()
{
    clearConversionPattern();
}

// Leaves no components, so format returns an empty string until a new pattern is set.
void PatternLayout::clearConversionPattern()
{
    deleteAll(_components);
    _conversionPattern.clear();
}

void PatternLayout::setConversionPattern(const std::string& conversionPattern)
{
    std::vector<Component*> components;
    std::string literal;
    const std::string& p = conversionPattern;
    const size_t n = p.size();
    try {
        for (size_t i = 0; i < n; ++i) {
            char ch = p[i];
            if (ch != '%') {
                literal += ch;
                continue;
            }
            // A specifier has the form %[-][min][.max]conversion[{spec}], for example
            // "%-10.20c{2}".
            const size_t start = i;
            ++i;
            bool alignLeft = false;
            size_t minWidth = 0, maxWidth = 0;
            if (p[i] == '-') {
                alignLeft = true;
                ++i;
            }
            while (i < n && p[i] >= '0' && p[i] <= '9') {
                // Each digit step is clamped to kMaxWidth, so a long run of digits cannot overflow
                // size_t: "%99999m" gets a minimum width of 4096.
                minWidth = std::min(kMaxWidth, minWidth * 10 + static_cast<size_t>(p[i] - '0'));
                ++i;
            }
            if (i < n && p[i] == '.') {
                ++i;
                while (i < n && p[i] >= '0' && p[i] <= '9') {
                    maxWidth = std::min(kMaxWidth, maxWidth * 10 + static_cast<size_t>(p[i] - '0'));
                    ++i;
                }
            }
            // A pattern ending in "%", "%-" or "%5." has no conversion character and is rejected.
            if (i >= n) {
                throw ConfigureFailure("unterminated conversion specifier in '" + p + "' at index " +
                                       std::to_string(start));
            }
            char conversion = p[i];
            std::string spec;
            // A brace spec is taken only when a closing brace follows; otherwise spec stays empty
            // and the "{..." text is read as literal text on the following iterations.
            if (i + 1 < n && p[i + 1] == '{') {
                std::string::size_type close = p.find('}', i + 2);
                if (close != std::string::npos) {
                    spec = p.substr(i + 2, close - (i + 2));
                    i = close;
                }
            }
            Component* component = nullptr;
            switch (conversion) {
            // "%%" adds a literal percent sign to the pending text and creates no component.
            case '%': literal += '%'; continue;
            case 'c': component = new CategoryComponent(spec); break;
            case 'd': component = new DateComponent(spec); break;
            case 'm': component = new MessageComponent; break;
            case 'n': component = new LineSeparatorComponent; break;
            case 'p': component = new PriorityComponent; break;
            case 'r': component = new MillisSinceStartComponent; break;
            case 'R': component = new SecondsSinceEpochComponent; break;
            case 't': component = new ThreadNameComponent; break;
            case 'u': component = new ProcessorTimeComponent; break;
            case 'x': component = new NdcComponent; break;
            default:
                throw ConfigureFailure(std::string("unknown conversion specifier '") + conversion + "' in '" + p +
                                       "' at index " + std::to_string(i));
            }
            // Pending literal text is flushed before the new component so that output keeps the
            // pattern's order.
            if (!literal.empty()) {
                components.push_back(new LiteralComponent(literal));
                literal.clear();
            }
            // Only specifiers with a width are wrapped, so plain ones cost no extra stream per
            // event.
            if (minWidth > 0 || maxWidth > 0) {
                component = new FormatModifierComponent(component, minWidth, maxWidth, alignLeft);
            }
            components.push_back(component);
        }
        if (!literal.empty()) {
            components.push_back(new LiteralComponent(literal));
        }
    } catch (...) {
        // Frees what was built so far and rethrows; the previous components and pattern stay in
        // use.
        deleteAll(components);
        throw;
    }
    // The old components are freed only once the new list is complete, so the layout always holds
    // either the old pattern or the new one.
    deleteAll(_components);
    _components.swap(components);
    _conversionPattern = conversionPattern;
}

std::string PatternLayout::getConversionPattern() const
{
    return _conversionPattern;
}

std::string PatternLayout::format(const LoggingEvent& event)
{
    std::ostringstream out;
    for (Component* component : _components) {
        component->append(out, event);
    }
    return out.str();
}

} // namespace log4cpp
