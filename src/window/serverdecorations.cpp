#include "serverdecorations.h"

#include <cstring>
#include <QtGlobal>

#ifdef QUORVANE_WAYLAND_CLIENT
#include <wayland-client.h>
#endif

namespace quorvane {

#ifdef QUORVANE_WAYLAND_CLIENT

namespace {

bool askCompositor() {
    // A socket handed over by the parent serves one connection: Qt's.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return false;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return false;
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener{
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

} // namespace

bool compositorDrawsTitleBars() {
    static const bool offered = askCompositor();
    return offered;
}

#else

bool compositorDrawsTitleBars() {
    return false;
}

#endif

} // namespace quorvane
