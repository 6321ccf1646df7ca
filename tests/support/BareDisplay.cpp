#include "BareDisplay.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace testsupport
{
void prepareBareDisplay()
{
    // Stays open for the whole run: a bare server resets, forgetting its atoms,
    // when its last client disconnects.
    static auto* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE" })
        XInternAtom (display, name, False);

    XFlush (display);
}
} // namespace testsupport
