#include "serverdecorations.h"

#include <cstring>
#include <QtGlobal>
#include <type_traits>

#ifdef QUORVANE_WAYLAND_CLIENT
#include <dlfcn.h>
#include <wayland-client.h>
#endif

namespace quorvane {

#ifdef QUORVANE_WAYLAND_CLIENT

namespace {

// libwayland-client, loaded only when asked: only a Wayland session asks, where Qt's platform
// plugin has loaded it already. Linked to the program, it and what it needs would be loaded at
// every start, on X11 too, and every symbol the program and Qt look up would pass it.
struct WaylandClient {
    decltype(&wl_display_connect) connect = nullptr;
    decltype(&wl_display_disconnect) disconnect = nullptr;
    decltype(&wl_display_roundtrip) roundtrip = nullptr;
    decltype(&wl_proxy_marshal_flags) marshalFlags = nullptr;
    decltype(&wl_proxy_get_version) version = nullptr;
    decltype(&wl_proxy_add_listener) addListener = nullptr;
    decltype(&wl_proxy_destroy) destroy = nullptr;
    const wl_interface* registryInterface = nullptr;

    bool load() {
        // Kept loaded, as Qt keeps it.
        void* library = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        const auto find = [library](auto& pointer, const char* name) {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(
                ::dlsym(library, name));
            return pointer != nullptr;
        };
        return find(connect, "wl_display_connect") && find(disconnect, "wl_display_disconnect") &&
               find(roundtrip, "wl_display_roundtrip") &&
               find(marshalFlags, "wl_proxy_marshal_flags") &&
               find(version, "wl_proxy_get_version") &&
               find(addListener, "wl_proxy_add_listener") && find(destroy, "wl_proxy_destroy") &&
               find(registryInterface, "wl_registry_interface");
    }
};

bool askCompositor() {
    // A socket handed over by the parent serves one connection: Qt's.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return false;
    WaylandClient wl;
    if (!wl.load())
        return false;
    wl_display* display = wl.connect(nullptr);
    if (display == nullptr)
        return false;
    bool offered = false;
    // What wl_display_get_registry and wl_registry_add_listener do, through the loaded library.
    auto* displayProxy = reinterpret_cast<wl_proxy*>(display);
    wl_proxy* registry =
        wl.marshalFlags(displayProxy, WL_DISPLAY_GET_REGISTRY, wl.registryInterface,
                        wl.version(displayProxy), 0, nullptr);
    if (registry == nullptr) {
        wl.disconnect(display);
        return false;
    }
    static const wl_registry_listener listener{
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl.addListener(registry,
                   reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener*>(&listener)),
                   &offered);
    wl.roundtrip(display);
    wl.destroy(registry);
    wl.disconnect(display);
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
