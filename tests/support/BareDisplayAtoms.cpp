#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
/** Under xvfb-run no window manager runs, so the window-manager atoms JUCE
    looks up without creating them do not exist; JUCE then sets window
    properties named by atom 0, a fatal X error. Interning them first, as a
    window manager would, lets tests open real windows. The connection stays
    open for the whole run: a bare server forgets its atoms when its last
    client leaves. */
class BareDisplayAtoms : public testing::Environment
{
public:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE" })
            XInternAtom (display, name, False);

        XFlush (display);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

private:
    Display* display = nullptr;
};

[[maybe_unused]] const auto* const environment = testing::AddGlobalTestEnvironment (new BareDisplayAtoms);
} // namespace
