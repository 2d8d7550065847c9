// The clipboard paths when a very large text finds no memory: the clipboard,
// the block's lock and the text lock are released whatever step failed, and
// the next viewer in the chain still hears of the change. Allocation failures
// are injected through this program's operator new.
#include "host/clipboard_text.h"
#include "host/copy_manager.h"
#include "host/response_handler.h"
#include "testing/open_clipboard_soon.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace
{

// While failFrom is not 0, allocations of at least failFrom bytes fail, after
// the first failSkip of them.
std::atomic<size_t> failFrom{0};
std::atomic<int> failSkip{0};

class AllocationFailure
{
public:
    AllocationFailure(size_t from, int skip)
    {
        failSkip = skip;
        failFrom = from;
    }
    ~AllocationFailure() { failFrom = 0; }
};

} // namespace

void* operator new(size_t size)
{
    const size_t from = failFrom.load();
    if (from != 0 && size >= from && failSkip.fetch_sub(1) <= 0)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

namespace
{

constexpr size_t kLarge = 512 * 1024;
const std::wstring kBigText(1 << 20, L'x'); // 2 MB as UTF-16, 1 MB as UTF-8

void putText(const std::wstring& text)
{
    ASSERT_TRUE(openClipboardSoon(nullptr));
    ClipboardWriteError error;
    EXPECT_TRUE(putClipboardUnicodeText(text, error));
    CloseClipboard();
}

HWND messageWindow()
{
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Runs `work` on a thread of its own; false when it has not ended within 5 s
// (a lock left held by an earlier thread).
template <typename Work> bool endsSoon(Work work)
{
    struct Call {
        static DWORD WINAPI run(LPVOID parameter)
        {
            try {
                (*static_cast<Work*>(parameter))();
            } catch (...) {
            }
            return 0;
        }
    };
    HANDLE thread = CreateThread(nullptr, 0, &Call::run, &work, 0, nullptr);
    const bool ended = WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0;
    if (ended)
        CloseHandle(thread);
    return ended;
}

// Frames from the response handler go to NUL instead of the test's output.
class CopyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::fflush(stdout);
        savedStdout = _dup(1);
        const int nul = _open("NUL", _O_WRONLY);
        _dup2(nul, 1);
        _close(nul);
        manager = CopyManager::getInstance();
        manager->setResponseHandler(&handler);
    }
    void TearDown() override
    {
        std::fflush(stdout);
        _dup2(savedStdout, 1);
        _close(savedStdout);
    }

    int savedStdout = -1;
    ResponseHandler handler;
    CopyManager* manager = nullptr;
};

TEST(ClipboardBlock, StaysUnlockedWhenItsTextFindsNoMemory)
{
    const SIZE_T bytes = (kBigText.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), kBigText.c_str(), bytes);
    GlobalUnlock(block);
    {
        AllocationFailure fail(kLarge, 0);
        EXPECT_THROW(unicodeTextOfBlock(block), std::bad_alloc);
    }
    EXPECT_EQ(0u, GlobalFlags(block) & GMEM_LOCKCOUNT);
    GlobalFree(block);
}

TEST_F(CopyManagerTest, AChangeWhoseTextFindsNoMemoryReleasesTheClipboardAndTheTextLock)
{
    putText(kBigText);
    // Each large allocation of the road in turn: the copies of the text.
    for (int skip = 0; skip < 8; ++skip) {
        SCOPED_TRACE(skip);
        HWND stillOpen = nullptr;
        ASSERT_TRUE(endsSoon([&] {
            HWND window = messageWindow();
            {
                AllocationFailure fail(kLarge, skip);
                try {
                    manager->onfire_clibordChange(window);
                } catch (const std::bad_alloc&) {
                }
            }
            stillOpen = GetOpenClipboardWindow();
            if (stillOpen == window)
                CloseClipboard();
            DestroyWindow(window);
        }));
        EXPECT_EQ(nullptr, stillOpen) << "the clipboard was left open";
        // Another thread can take the text lock: a second "openclipboardmonitor" copies the last text.
        manager->setMonitoring(true);
        NativeMessage request;
        request.actionType = "openclipboardmonitor";
        EXPECT_TRUE(endsSoon([&] { manager->StartMonitor(request); })) << "the text lock was left held";
        manager->setMonitoring(false);
    }
}

// A viewer after the monitor in the clipboard-viewer chain, counting the
// changes passed on to it.
class CountingViewer
{
public:
    CountingViewer() : ready(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        thread = CreateThread(nullptr, 0, &CountingViewer::run, this, 0, nullptr);
        WaitForSingleObject(ready, 5000);
    }
    ~CountingViewer()
    {
        PostThreadMessageW(threadId.load(), WM_QUIT, 0, 0);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        CloseHandle(ready);
    }
    int changes() const { return count.load(); }

private:
    static DWORD WINAPI run(LPVOID parameter)
    {
        auto* self = static_cast<CountingViewer*>(parameter);
        self->threadId = GetCurrentThreadId();
        HWND window = messageWindow();
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingViewer::windowProc));
        self->next = SetClipboardViewer(window);
        SetEvent(self->ready);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        ChangeClipboardChain(window, self->next);
        DestroyWindow(window);
        return 0;
    }
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<CountingViewer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_DRAWCLIPBOARD) {
            ++self->count;
            return 0;
        }
        if (message == WM_CHANGECBCHAIN) {
            if (reinterpret_cast<HWND>(wParam) == self->next)
                self->next = reinterpret_cast<HWND>(lParam);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HANDLE ready;
    HANDLE thread = nullptr;
    std::atomic<DWORD> threadId{0};
    std::atomic<int> count{0};
    HWND next = nullptr;
};

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500 && !condition(); ++i)
        Sleep(10);
    return condition();
}

TEST_F(CopyManagerTest, TheNextViewerHearsOfAChangeWhoseTextFindsNoMemory)
{
    putText(L"before");
    CountingViewer viewer;
    NativeMessage request;
    request.actionType = "openclipboardmonitor";
    manager->StartMonitor(request); // the monitor window joins the chain in front of the viewer
    ASSERT_TRUE(waitFor([&] { return FindWindowExW(HWND_MESSAGE, nullptr, L"VondrelMonitorClipboard", nullptr); }));
    Sleep(500); // the change notices of joining the chain pass
    const int before = viewer.changes();
    {
        AllocationFailure fail(kLarge, 0);
        putText(kBigText);
        EXPECT_TRUE(waitFor([&] { return viewer.changes() > before; })) << "the change was not passed on";
    }
    manager->closeMonitorWindow();
    EXPECT_TRUE(CopyManager::deleteInstance());
}

} // namespace
