// The Windows side of testsupport::WindowCapture: the client area of the
// window as GDI holds it, the plug-in's own child window included.

#include "support/WindowCapture.h"

#include <windows.h>

namespace testsupport
{
// The window's native handle, stays null when the component had no peer at construction.
struct WindowCapture::Connection
{
    HWND window = nullptr;
};

WindowCapture::WindowCapture (juce::Component& windowToCapture)
    : connection (std::make_unique<Connection>())
{
    // The handle is taken once, here; a component not yet on the desktop leaves it null, and every
    // capture then returns an empty image.
    if (auto* peer = windowToCapture.getPeer())
        connection->window = (HWND) peer->getNativeHandle();
}

WindowCapture::~WindowCapture() = default;

juce::Image WindowCapture::capture() const
{
    const auto window = connection->window;
    RECT client {};

    if (window == nullptr || ! IsWindowVisible (window) || ! GetClientRect (window, &client))
        return {};

    const int width = client.right - client.left, height = client.bottom - client.top;

    if (width <= 0 || height <= 0)
        return {};

    // The client area is copied from the window's device context into a bitmap of the same size,
    // then read out as 32-bit pixels.
    const auto source = GetDC (window);
    const auto memory = CreateCompatibleDC (source);
    const auto bitmap = CreateCompatibleBitmap (source, width, height);
    const auto previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // The bitmap is deselected before GetDIBits reads it, as GDI requires.
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    // At 32 bits a row needs no padding, so width times height words hold the whole picture.
    std::vector<juce::uint32> pixels ((size_t) (width * height));
    const auto rows = GetDIBits (memory, bitmap, 0, (UINT) height, pixels.data(), &info, DIB_RGB_COLORS);

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, source);

    // Fewer rows read than asked means the read failed, and the capture is empty.
    if (rows != height)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto pixel = pixels[(size_t) (y * width + x)];
            // Each word holds blue in its low byte, green next, then red, so 0x00FF8000 gives red
            // 255, green 128, blue 0.
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (pixel >> 16), (juce::uint8) (pixel >> 8), (juce::uint8) pixel));
        }

    return image;
}

juce::Rectangle<int> WindowCapture::trueColourScreen()
{
    const auto screen = GetDC (nullptr);
    const auto bits = GetDeviceCaps (screen, BITSPIXEL);
    ReleaseDC (nullptr, screen);

    // Below 24 bits per pixel, as on a 16-bit display, the screen gives an empty rectangle.
    if (bits < 24)
        return {};

    return { GetSystemMetrics (SM_CXSCREEN), GetSystemMetrics (SM_CYSCREEN) };
}
} // namespace testsupport
