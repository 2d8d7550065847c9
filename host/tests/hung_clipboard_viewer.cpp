// A clipboard viewer that stops answering messages: it joins the viewer
// chain, prints "ready" and then blocks reading standard input until it ends,
// without ever pumping messages. A viewer that joins the chain after it has it
// as its next viewer.
#include <windows.h>

#include <cstdio>

int main()
{
    HWND window = CreateWindowExW(0, L"STATIC", L"hung viewer", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window)
        return 1;
    HWND next = SetClipboardViewer(window);
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read)
        ;
    ChangeClipboardChain(window, next);
    return 0;
}
