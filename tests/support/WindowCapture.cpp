#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace testsupport
{
namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

/** The value of a pixel channel whose bits the mask selects, scaled to 0..255. */
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    int shift = 0;

    while (((mask >> shift) & 1) == 0)
        ++shift;

    const auto maximum = mask >> shift;
    return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
}
} // namespace

juce::Rectangle<int> trueColourScreen()
{
    const DisplayConnection display (XOpenDisplay (nullptr));

    if (display == nullptr)
        return {};

    const auto screen = DefaultScreen (display.get());

    if (DefaultDepth (display.get(), screen) < 24)
        return {};

    return { DisplayWidth (display.get(), screen), DisplayHeight (display.get(), screen) };
}

juce::Image captureWindow (juce::Component& window)
{
    auto* peer = window.getPeer();
    const DisplayConnection display (XOpenDisplay (nullptr));

    if (peer == nullptr || display == nullptr)
        return {};

    const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (display.get(), handle, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    auto* xImage = XGetImage (display.get(), handle, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                              AllPlanes, ZPixmap);

    if (xImage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);

    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (xImage, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, xImage->red_mask),
                                                  channel (pixel, xImage->green_mask),
                                                  channel (pixel, xImage->blue_mask)));
        }
    }

    XDestroyImage (xImage);
    return image;
}
} // namespace testsupport
