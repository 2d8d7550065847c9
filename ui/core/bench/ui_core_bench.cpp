// On demand: the skin parser against TinyXML on a 1 MB synthetic skin, the
// string map against std::unordered_map on 10,000 control names, and
// CUIString::Replace against a one-pass std::wstring replace on a tooltip's
// line breaks.

#include "ui/core/bench/bench_ratio.h"
#include "ui/core/skin/ui_markup.h"
#include "ui/core/types/ui_containers.h"
#include "ui/core/types/ui_string.h"

#include <tinyxml.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// Nested layouts of labelled buttons, as skins are written, up to ~1 MB.
const std::string& syntheticSkin()
{
    // The static is built on the first call, which each benchmark makes before its timed loop, so
    // building the skin is never measured and both sides parse the same text.
    static const std::string skin = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"800,600\" caption=\"0,0,0,30\">\n"
                          "  <Font name=\"Tahoma\" size=\"12\" default=\"true\" />\n";
        // Blocks are added until the text reaches 1 MiB, so the last block overshoots a little;
        // each block is one layout holding eight buttons and a label.
        for (int block = 0; out.size() < 1024 * 1024; ++block) {
            out += "  <VerticalLayout name=\"panel" + std::to_string(block) +
                   "\" bkcolor=\"#FFF0F0F0\" padding=\"4,4,4,4\">\n";
            for (int i = 0; i < 8; ++i) {
                const std::string id = std::to_string(block) + "_" + std::to_string(i);
                // The entity references make both parsers decode text, as real skins need.
                out += "    <Button name=\"btn" + id + "\" text=\"Button " + id +
                       " &amp; more\" width=\"80\" height=\"24\" normalimage=\"file='btn.png' "
                       "source='0,0,80,24'\" hotimage=\"file='btn.png' source='0,24,80,48'\" />\n";
            }
            out += "    <Label text=\"Caption &lt;" + std::to_string(block) + "&gt;\" />\n  </VerticalLayout>\n";
        }
        // The root is closed only after the loop, so the document stays well formed whatever the
        // block count.
        return out + "</Window>\n";
    }();
    return skin;
}

// Both sides visit every element and attribute value once.
size_t walkMarkup(SkinUI::CMarkupNode node)
{
    size_t seen = 0;
    // Siblings are walked in the loop and children by recursion, so the stack depth is only the
    // nesting depth (three levels here).
    for (; node.IsValid(); node = node.GetSibling()) {
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            // One per non-empty attribute value plus one per element; the total goes to
            // DoNotOptimize so the walk cannot be dropped.
            seen += node.GetAttributeValue(i)[0] != 0;
        }
        seen += 1 + walkMarkup(node.GetChild());
    }
    return seen;
}

size_t walkTiny(const TiXmlElement* element)
{
    size_t seen = 0;
    for (; element; element = element->NextSiblingElement()) {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            seen += a->Value()[0] != 0;
        }
        seen += 1 + walkTiny(element->FirstChildElement());
    }
    return seen;
}

void SkinParse_ours(benchmark::State& state)
{
    const std::string& skin = syntheticSkin();
    for (auto _ : state) {
        SkinUI::CMarkup markup;
        if (!markup.LoadFromMem(reinterpret_cast<const BYTE*>(skin.data()), DWORD(skin.size()))) {
            // Google Benchmark requires leaving the loop after SkipWithError, hence the break.
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(walkMarkup(markup.GetRoot()));
    }
    // Iterations times the skin size, so the table also shows throughput.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(skin.size()));
}
BENCHMARK(SkinParse_ours)->Name("SkinParse/ours")->Unit(benchmark::kMillisecond);

void SkinParse_reference(benchmark::State& state)
{
    const std::string& skin = syntheticSkin();
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(skin.c_str(), nullptr, TIXML_ENCODING_UTF8);
        if (document.Error()) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(walkTiny(document.RootElement()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(skin.size()));
}
BENCHMARK(SkinParse_reference)->Name("SkinParse/reference")->Unit(benchmark::kMillisecond);

std::vector<std::wstring> controlNames()
{
    std::vector<std::wstring> names;
    for (int i = 0; i < 10000; ++i) {
        // 10007 is prime and 7919 is smaller, so i * 7919 % 10007 differs for every i below 10007:
        // all 10,000 names are distinct and come in a scattered order (i = 1 gives 7919, i = 2
        // gives 5831).
        names.push_back(L"control_" + std::to_wstring(i * 7919 % 10007) + L"_btn");
    }
    return names;
}

// 10,000 names inserted, each looked up three times, all removed; with the
// framework's 83 buckets (chains of about 120) and with a table sized to the load.
void NameMap_ours(benchmark::State& state)
{
    const std::vector<std::wstring> names = controlNames();
    for (auto _ : state) {
        // The bucket count comes from Arg: 83 buckets give chains of about 10000 / 83, 16411 give
        // fewer than one name per bucket.
        SkinUI::CStdStringPtrMap map(int(state.range(0)));
        for (size_t i = 0; i < names.size(); ++i) {
            // Values start at 1 so none is null, since Find signals a missing name with null.
            map.Insert(names[i].c_str(), reinterpret_cast<void*>(i + 1));
        }
        size_t found = 0;
        for (int round = 0; round < 3; ++round) {
            for (const std::wstring& name : names) {
                found += map.Find(name.c_str()) != nullptr;
            }
        }
        for (const std::wstring& name : names) {
            map.Remove(name.c_str());
        }
        benchmark::DoNotOptimize(found);
    }
}
// The bucket count is in the name before the slash because RatioReporter pairs runs by that
// prefix.
BENCHMARK(NameMap_ours)->Name("NameMap83/ours")->Arg(83)->Unit(benchmark::kMicrosecond);
BENCHMARK(NameMap_ours)->Name("NameMap16411/ours")->Arg(16411)->Unit(benchmark::kMicrosecond);

void NameMap_reference(benchmark::State& state)
{
    const std::vector<std::wstring> names = controlNames();
    for (auto _ : state) {
        std::unordered_map<std::wstring, void*> map;
        for (size_t i = 0; i < names.size(); ++i) {
            map.emplace(names[i], reinterpret_cast<void*>(i + 1));
        }
        size_t found = 0;
        for (int round = 0; round < 3; ++round) {
            for (const std::wstring& name : names) {
                found += map.find(name) != map.end();
            }
        }
        for (const std::wstring& name : names) {
            map.erase(name);
        }
        benchmark::DoNotOptimize(found);
    }
}
// Registered twice with identical work so that each ours case has a reference under the same
// prefix.
BENCHMARK(NameMap_reference)->Name("NameMap83/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(NameMap_reference)->Name("NameMap16411/reference")->Unit(benchmark::kMicrosecond);

// A tooltip of state.range(0) lines, each ended by "<n>", as a skin writes
// it; the control turns every "<n>" into CR LF.
std::wstring tooltipText(int64_t lines)
{
    std::wstring text;
    for (int64_t i = 0; i < lines; ++i) {
        // Line i reads "line i<n>", so a tooltip of 2000 lines has 2000 matches.
        text += L"line " + std::to_wstring(i) + L"<n>";
    }
    return text;
}

void TooltipReplace_ours(benchmark::State& state)
{
    const std::wstring text = tooltipText(state.range(0));
    for (auto _ : state) {
        // The copy from text is inside the loop, as the reference also builds a new string each
        // time.
        SkinUI::CUIString tooltip(text.c_str());
        benchmark::DoNotOptimize(tooltip.Replace(L"<n>", L"\r\n"));
    }
}

void TooltipReplace_reference(benchmark::State& state)
{
    const std::wstring text = tooltipText(state.range(0));
    const std::wstring from = L"<n>", to = L"\r\n";
    for (auto _ : state) {
        std::wstring result;
        size_t at = 0;
        // Finds the next match from at, appends the text before it and the replacement, then
        // resumes past it; for "a<n>b" this appends "a" and CR LF, then the tail "b".
        for (size_t hit; (hit = text.find(from, at)) != std::wstring::npos; at = hit + from.size()) {
            result.append(text, at, hit - at);
            result += to;
        }
        result.append(text, at, std::wstring::npos);
        benchmark::DoNotOptimize(result.data());
    }
}

// The sizes grow fourfold at each step, so the ratios across them show how each side's cost grows
// with length.
BENCHMARK(TooltipReplace_ours)->Name("TooltipReplace2000/ours")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(TooltipReplace_reference)->Name("TooltipReplace2000/reference")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(TooltipReplace_ours)->Name("TooltipReplace8000/ours")->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(TooltipReplace_reference)->Name("TooltipReplace8000/reference")->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(TooltipReplace_ours)->Name("TooltipReplace32000/ours")->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(TooltipReplace_reference)->Name("TooltipReplace32000/reference")->Arg(32000)->Unit(benchmark::kMillisecond);

} // namespace

// runWithRatios prints Google Benchmark's table and then one ours / reference line per case.
int main(int argc, char** argv)
{
    return bench_ratio::runWithRatios(argc, argv);
}
