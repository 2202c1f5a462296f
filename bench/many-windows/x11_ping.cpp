// Asks a program's window, again and again, whether its event loop is running:
// the _NET_WM_PING message of the window manager protocol. A Qt program answers
// it on its GUI thread, when that thread gets round to the X events the reader
// thread queued for it, the same moment it would take a key press or a click.
// So the time from sending a ping to its answer is the time a user's input would
// have waited.
//
//   x11_ping PID [--interval-ms N]
//
// Finds the largest mapped top-level window whose _NET_WM_PID is PID and whose
// WM_PROTOCOLS offer _NET_WM_PING, pings it, waits for the answer, waits N ms
// (default 10) and pings again, until PID ends or SIGTERM/SIGINT arrives. One
// ping is out at a time. Prints, one line each, on CLOCK_MONOTONIC seconds (the
// clock of Python's time.monotonic()):
//
//   window T WID          the window chosen (again after it went away)
//   ping SEQ SENT ANSWERED  an answered ping
//   lost SEQ SENT         a ping whose window went away unanswered
//   pending SEQ SENT      the ping still unanswered when we stopped
//   end T REASON          why we stopped
//
// A client that is not the window manager receives the answer because the
// program sends it to the root window with the structure-notify mask, which we
// select there (any number of clients may).

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> own(T* p)
{
    return Reply<T>(p, &std::free);
}

xcb_atom_t intern(xcb_connection_t* c, const char* name)
{
    auto r = own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atoms
{
    xcb_atom_t protocols, ping, pid;
};

// The 32-bit values of a property, empty when it is missing or the window is gone.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name)
{
    auto r = own(xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
    if (!r || r->format != 32)
        return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

// The largest viewable top-level window of pid that answers pings, or 0.
xcb_window_t findWindow(xcb_connection_t* c, xcb_window_t root, const Atoms& a, uint32_t pid)
{
    auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    xcb_window_t best = 0;
    uint32_t bestArea = 0;
    for (int i = 0; i < n; ++i) {
        const xcb_window_t w = children[i];
        const auto pids = property32(c, w, a.pid);
        if (pids.empty() || pids[0] != pid)
            continue;
        const auto protocols = property32(c, w, a.protocols);
        if (std::find(protocols.begin(), protocols.end(), a.ping) == protocols.end())
            continue;
        auto attr = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (!attr || attr->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        auto geo = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
        const uint32_t area = geo ? uint32_t(geo->width) * geo->height : 0;
        if (!best || area > bestArea) {
            best = w;
            bestArea = area;
        }
    }
    return best;
}

bool alive(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: x11_ping PID [--interval-ms N]\n");
        return 2;
    }
    const pid_t pid = pid_t(std::atol(argv[1]));
    int intervalMs = 10;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--interval-ms") == 0)
            intervalMs = std::atoi(argv[++i]);

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x11_ping: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const Atoms atoms{intern(c, "WM_PROTOCOLS"), intern(c, "_NET_WM_PING"), intern(c, "_NET_WM_PID")};

    // Structure-notify on the root brings the answers; substructure-notify tells
    // us when the window we ping goes away.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    xcb_window_t target = 0;
    uint32_t seq = 0;
    bool outstanding = false;
    double sentAt = 0, nextPing = 0, nextLook = 0, nextAliveCheck = 0;
    const char* reason = "signal";

    while (!g_stop) {
        const double t = now();
        if (t >= nextAliveCheck) {
            if (!alive(pid)) {
                reason = "program-ended";
                break;
            }
            nextAliveCheck = t + 0.1;
        }
        if (!target && t >= nextLook) {
            target = findWindow(c, root, atoms, uint32_t(pid));
            nextLook = t + 0.01;
            if (target) {
                std::printf("window %.6f %u\n", now(), target);
                nextPing = 0;
            }
        }
        if (target && !outstanding && now() >= nextPing) {
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = target;
            ev.type = atoms.protocols;
            ev.data.data32[0] = atoms.ping;
            ev.data.data32[1] = ++seq; // the "timestamp" comes back as it went
            ev.data.data32[2] = target;
            xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
            xcb_flush(c);
            sentAt = now();
            outstanding = true;
        }

        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        int waitMs = 5;
        if (target && !outstanding)
            waitMs = std::max(0, std::min(waitMs, int((nextPing - now()) * 1000)));
        ::poll(&p, 1, waitMs);

        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const double at = now();
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if (m->type == atoms.protocols && m->format == 32 && m->data.data32[0] == atoms.ping && outstanding
                    && m->data.data32[1] == seq) {
                    std::printf("ping %u %.6f %.6f\n", seq, sentAt, at);
                    outstanding = false;
                    nextPing = at + intervalMs / 1000.0;
                }
            } else if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
                // The same layout for both: the window is the third field.
                const auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
                if (d->window == target) {
                    // A ping to a window that went away is never answered: say so
                    // (the wait runs on until the next window answers) and look
                    // for the next window.
                    target = 0;
                    if (outstanding) {
                        std::printf("lost %u %.6f\n", seq, sentAt);
                        outstanding = false;
                    }
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c)) {
            reason = "display-closed";
            break;
        }
    }
    if (outstanding)
        std::printf("pending %u %.6f\n", seq, sentAt);
    std::printf("end %.6f %s\n", now(), reason);
    xcb_disconnect(c);
    return 0;
}
