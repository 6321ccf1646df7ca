#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace testsupport
{
namespace
{
/** The value of a pixel channel whose bits the mask selects, scaled to 0..255. */
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    int shift = 0;

    while (((mask >> shift) & 1) == 0)
        ++shift;

    return (juce::uint8) (((pixel & mask) >> shift) * 255 / (mask >> shift));
}

struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};
} // namespace

/** A display connection of our own: the server drops a redirection when the
    connection that asked for it closes. */
struct WindowCapture::Connection
{
    std::unique_ptr<Display, DisplayCloser> display { XOpenDisplay (nullptr) };
    ::Window window = 0;
    bool redirected = false;
};

WindowCapture::WindowCapture (juce::Component& windowToCapture)
    : WindowCapture (windowToCapture.getPeer() != nullptr ? (unsigned long) (juce::pointer_sized_uint) windowToCapture.getPeer()->getNativeHandle() : 0ul)
{
}

WindowCapture::WindowCapture (unsigned long nativeWindow)
    : connection (std::make_unique<Connection>())
{
    auto* display = connection->display.get();

    if (nativeWindow == 0 || display == nullptr)
        return;

    connection->window = (::Window) nativeWindow;
    int eventBase = 0, errorBase = 0;

    if (XCompositeQueryExtension (display, &eventBase, &errorBase))
    {
        XCompositeRedirectWindow (display, connection->window, CompositeRedirectAutomatic);
        XSync (display, False);
        connection->redirected = true;
    }
}

WindowCapture::~WindowCapture()
{
    if (connection->redirected)
    {
        XCompositeUnredirectWindow (connection->display.get(), connection->window, CompositeRedirectAutomatic);
        XSync (connection->display.get(), False);
    }
}

juce::Image WindowCapture::capture() const
{
    auto* display = connection->display.get();
    XWindowAttributes attributes {};

    if (display == nullptr || connection->window == 0
        || XGetWindowAttributes (display, connection->window, &attributes) == 0
        || attributes.map_state != IsViewable)
        return {};

    auto* xImage = XGetImage (display, connection->window, 0, 0, (unsigned) attributes.width,
                              (unsigned) attributes.height, AllPlanes, ZPixmap);

    if (xImage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);

    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (xImage, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, xImage->red_mask), channel (pixel, xImage->green_mask), channel (pixel, xImage->blue_mask)));
        }
    }

    XDestroyImage (xImage);
    return image;
}

juce::Rectangle<int> WindowCapture::trueColourScreen()
{
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));

    if (display == nullptr)
        return {};

    const auto screen = DefaultScreen (display.get());

    if (DefaultDepth (display.get(), screen) < 24)
        return {};

    return { DisplayWidth (display.get(), screen), DisplayHeight (display.get(), screen) };
}
} // namespace testsupport
