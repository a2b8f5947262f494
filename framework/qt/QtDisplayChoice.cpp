// Whether the X server of a Wayland session draws at the full density of the screens, which
// decides between X11 and Wayland for the window.
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "QtBackend.h"

namespace qt {
namespace {

// X11 programs are told a screen's scale by the resources' Xft.dpi: 96 per 1× of scale.
constexpr double kDpiPerScale = 96;

// The largest scale of the Wayland compositor's outputs, 1 where it gives none, or 0 where no
// compositor answers.
int LargestOutputScale() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 0;
  int largest = 1;
  const wl_output_listener output_listener = {
      [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
         int32_t) {},
      [](void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {},
      [](void*, wl_output*) {},
      [](void* Data, wl_output*, int32_t Factor) {
        int& scale = *static_cast<int*>(Data);
        scale = std::max(scale, static_cast<int>(Factor));
      },
      [](void*, wl_output*, const char*) {},
      [](void*, wl_output*, const char*) {},
  };
  struct Outputs {
    const wl_output_listener* Listener;
    int* Largest;
    std::vector<wl_output*> Bound;
  } outputs{&output_listener, &largest, {}};
  const wl_registry_listener registry_listener = {
      [](void* Data, wl_registry* Registry, uint32_t Name, const char* Interface,
         uint32_t Version) {
        if (std::strcmp(Interface, wl_output_interface.name) != 0 || Version < 2) return;
        auto& found = *static_cast<Outputs*>(Data);
        auto* output =
            static_cast<wl_output*>(wl_registry_bind(Registry, Name, &wl_output_interface, 2));
        if (output == nullptr) return;
        // No exception may cross libwayland's C frames: an output that cannot be kept is let
        // go at once, and its scale goes unasked.
        try {
          found.Bound.push_back(output);
        } catch (const std::bad_alloc&) {
          wl_output_destroy(output);
          return;
        }
        wl_output_add_listener(output, found.Listener, found.Largest);
      },
      [](void*, wl_registry*, uint32_t) {},
  };
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &outputs);
  // The first round trip lists the outputs, the second brings their scales.
  const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
  // Disconnecting frees the connection but not the proxies made on it, so they go first. The
  // outputs are bound at version 2, which has no release request: destroying them frees them
  // here alone, and the compositor lets go of its side as the connection closes.
  for (wl_output* output : outputs.Bound) wl_output_destroy(output);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return answered ? largest : 0;
}

// The X server's Xft.dpi resource, or 0 where it has none or no X server answers.
double XftDpi() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  double dpi = 0;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                         1 << 16),
        nullptr);
    if (reply != nullptr) {
      const std::string_view resources(
          static_cast<const char*>(xcb_get_property_value(reply)),
          static_cast<std::size_t>(xcb_get_property_value_length(reply)));
      constexpr std::string_view kName = "Xft.dpi:";
      for (std::size_t at = 0; at < resources.size();) {
        std::size_t end = resources.find('\n', at);
        if (end == std::string_view::npos) end = resources.size();
        const std::string_view line = resources.substr(at, end - at);
        if (line.starts_with(kName))
          dpi = std::strtod(std::string(line.substr(kName.size())).c_str(), nullptr);
        at = end + 1;
      }
      std::free(reply);
    }
  }
  xcb_disconnect(connection);
  return dpi;
}

}  // namespace

bool XServerDrawsAtFullDensity() {
  const int scale = LargestOutputScale();
  if (scale <= 1) return true;  // nothing to stretch, or no compositor to ask
  // At a larger scale the X server draws at full density only where it tells its programs that
  // scale; otherwise the compositor stretches what they draw.
  return XftDpi() >= kDpiPerScale * scale;
}

}  // namespace qt
