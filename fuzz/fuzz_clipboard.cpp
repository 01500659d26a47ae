// Clipboard text of any bytes pasted anywhere in the worksheet, then copied back.

#include <cstdint>
#include <string>

#include "worksheet/clipboard_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane::worksheet;
    if (size < 2) return 0;
    const int left = 1 + data[0] % 16, top = 1 + data[1] % 100;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    Worksheet ws;
    const bool pasted = pasteText(ws, left, top, text);
    if (pasted != !text.empty()) __builtin_trap();
    // Nothing lands left of or above the selected cell.
    const Worksheet fresh;
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c)
            if ((r < top || c < left) && ws.cell(c, r) != fresh.cell(c, r)) __builtin_trap();
    const std::string copied = copyText(ws, {left, top, 16, 100});
    if (copied.size() < static_cast<size_t>(101 - top) * 2) __builtin_trap();
    // No cell holds a control character, and our own copy pastes back exactly.
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c)
            for (unsigned char ch : ws.cell(c, r))
                if (ch < 0x20 || ch == 0x7f) __builtin_trap();
    Worksheet again;
    pasteText(again, left, top, copied);
    if (copyText(again, {left, top, 16, 100}) != copied) __builtin_trap();
    return 0;
}
