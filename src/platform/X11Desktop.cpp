#include "qt/X11Desktop.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtMath>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform::x11 {

namespace {

xcb_connection_t* connection() {
    auto* application = qGuiApp;
    if (application == nullptr)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// xcb hands out replies that the caller frees with free().
template <class Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> ReplyPointer<Reply> own(Reply* reply) {
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    static std::map<std::string, xcb_atom_t> known;
    auto found = known.find(name);
    if (found != known.end())
        return found->second;
    auto reply = own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name), nullptr));
    xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    known[name] = result;
    return result;
}

// The 32-bit items of a window property of the given type; empty when it is not set.
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr));
    std::vector<uint32_t> items;
    if (!reply || reply->format != 32 || reply->type != type)
        return items;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    items.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    return items;
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window) {
    auto reply = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// A window manager that follows the desktop's conventions names a window of its own on the root
// window and on that window itself, and lists there what it supports.
bool windowManagerSupports(xcb_connection_t* c, xcb_window_t root, const char* feature) {
    xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    std::vector<uint32_t> manager = property(c, root, check, XCB_ATOM_WINDOW);
    if (manager.empty() || property(c, manager.front(), check, XCB_ATOM_WINDOW) != manager)
        return false;
    std::vector<uint32_t> supported = property(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atom(c, feature)) != supported.end();
}

// The window's frame in logical pixels: the window manager counts device pixels.
std::optional<QMargins> frameExtents(xcb_connection_t* c, xcb_window_t window, qreal devicePixelRatio) {
    // Left, right, top, bottom.
    std::vector<uint32_t> extents = property(c, window, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (extents.size() != 4)
        return std::nullopt;
    auto logical = [devicePixelRatio](uint32_t devicePixels) {
        return qRound(static_cast<qreal>(devicePixels) / devicePixelRatio);
    };
    return QMargins(logical(extents[0]), logical(extents[2]), logical(extents[1]), logical(extents[3]));
}

} // namespace

bool onXDisplay() {
    return connection() != nullptr;
}

std::optional<QMargins> askFrameExtents(Qt::WindowFlags flags) {
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return std::nullopt;
    // The question is asked for a window of its own, made only for it: a window of the program's
    // that Qt has made early behaves differently when it is first shown.
    QWidget example(nullptr, flags);
    auto id = static_cast<xcb_window_t>(example.winId());
    xcb_window_t root = rootOf(c, id);
    if (root == XCB_WINDOW_NONE || !windowManagerSupports(c, root, "_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    // The window manager answers by setting the property on the window; Qt's own event reading
    // sees that notice, so the answer is read directly. A window manager answers within a few
    // milliseconds; one that has not after a quarter of a second is not waited for any longer.
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(250);
    while (steady_clock::now() < deadline) {
        if (auto extents = frameExtents(c, id, example.devicePixelRatioF()))
            return extents;
        std::this_thread::sleep_for(microseconds(500));
    }
    return std::nullopt;
}

std::optional<QMargins> frameExtents(QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    return frameExtents(c, static_cast<xcb_window_t>(window->winId()), window->devicePixelRatioF());
}

void skipTaskbar(QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    auto id = static_cast<xcb_window_t>(window->winId());
    xcb_atom_t stateName = atom(c, "_NET_WM_STATE");
    xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    // Qt adds its own states to those it finds on the window when it maps it.
    std::vector<uint32_t> states = property(c, id, stateName, XCB_ATOM_ATOM);
    if (std::find(states.begin(), states.end(), skip) != states.end())
        return;
    states.push_back(skip);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, stateName, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(c);
}

namespace {
// Whether the window's _NET_WM_STATE holds any of the named states.
bool hasAnyState(QWidget* window, std::initializer_list<const char*> names) {
    xcb_connection_t* c = connection();
    if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    auto id = static_cast<xcb_window_t>(window->winId());
    std::vector<uint32_t> states = property(c, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    for (const char* name : names)
        if (std::find(states.begin(), states.end(), atom(c, name)) != states.end())
            return true;
    return false;
}
} // namespace

bool isMinimized(QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    auto id = static_cast<xcb_window_t>(window->winId());
    // WM_STATE: the state, then the icon window; 3 is iconic.
    xcb_atom_t wmState = atom(c, "WM_STATE");
    std::vector<uint32_t> state = property(c, id, wmState, wmState);
    return (!state.empty() && state.front() == 3) || hasAnyState(window, {"_NET_WM_STATE_HIDDEN"});
}

void leaveMinimizedState(QWidget* window) {
    if (!isMinimized(window))
        return;
    xcb_connection_t* c = connection();
    xcb_map_window(c, static_cast<xcb_window_t>(window->winId()));
    xcb_flush(c);
}

bool isShaded(QWidget* window) {
    return hasAnyState(window, {"_NET_WM_STATE_SHADED"});
}

bool isMaximized(QWidget* window) {
    return hasAnyState(window,
                       {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"});
}

namespace {
// Asks the window manager to take two states (or one, with the second none) off a mapped window.
void removeStates(QWidget* window, const char* first, const char* second) {
    xcb_connection_t* c = connection();
    auto id = static_cast<xcb_window_t>(window->winId());
    xcb_window_t root = rootOf(c, id);
    if (root == XCB_WINDOW_NONE)
        return;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atom(c, "_NET_WM_STATE");
    request.data.data32[0] = 0; // remove the states
    request.data.data32[1] = atom(c, first);
    request.data.data32[2] = second != nullptr ? atom(c, second) : 0;
    request.data.data32[3] = 1; // asked by an application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
}
} // namespace

void leaveShadedState(QWidget* window) {
    if (isShaded(window))
        removeStates(window, "_NET_WM_STATE_SHADED", nullptr);
}

void leaveMaximizedState(QWidget* window) {
    if (!isMaximized(window))
        return;
    removeStates(window, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    removeStates(window, "_NET_WM_STATE_FULLSCREEN", nullptr);
}

void clearTitle(QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created))
        return;
    auto id = static_cast<xcb_window_t>(window->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8, 0,
                        nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
}

} // namespace platform::x11
