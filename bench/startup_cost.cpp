// How quickly a program puts its main window on the screen, and how much memory it then
// holds: the time from starting the process to the X server mapping its first top-level
// window of the unit's size (582 × 333), and its resident memory one second after the
// start. Runs two programs by turns, several times each, and prints the medians and their
// ratio, so both are measured under the same load.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/default/bench/startup_cost
//       [--runs 5] build/perf-ref/bare_window build/default/karimoa
//
// Each program is killed (SIGKILL) once measured, so nothing it would save on a normal end
// is written. Run by hand, never by the tests.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 582;
constexpr int kHeight = 333;

struct Connection
{
    explicit Connection(xcb_connection_t* connection)
        : c(connection)
    {
    }
    ~Connection() { xcb_disconnect(c); }
    xcb_connection_t* c;
};

struct Run
{
    double mapMs = -1;
    double rssMb = -1;
};

double residentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return -1;
}

bool hasUnitSize(xcb_connection_t* c, xcb_window_t window)
{
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    return geometry && geometry->width == kWidth && geometry->height == kHeight;
}

// Waits for a top-level window of the unit's size to be mapped; false after the timeout.
bool waitForMap(xcb_connection_t* c, Clock::time_point deadline)
{
    const int fd = xcb_get_file_descriptor(c);
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped && hasUnitSize(c, window))
                return true;
        }
        if (xcb_connection_has_error(c))
            return false;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval tv{0, 2000};
        select(fd + 1, &fds, nullptr, nullptr, &tv);
    }
    return false;
}

// One connection for all runs: an X server resets when its last client leaves, and a
// connection made during the reset fails.
Run runOnce(xcb_connection_t* c, const std::string& program)
{
    Run run;
    // Drain what earlier runs left, then listen for top-level windows being mapped.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
        std::free(event);

    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        std::exit(2);
    }
    if (waitForMap(c, start + std::chrono::seconds(20)))
        run.mapMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_until(start + std::chrono::seconds(1));
    run.rssMb = residentMb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.size() != 2) {
        std::fprintf(stderr, "usage: startup_cost [--runs N] REFERENCE PROGRAM\n");
        return 2;
    }

    Connection x(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(x.c)) {
        std::fprintf(stderr, "no X server (DISPLAY)\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.c);

    std::vector<double> map[2], rss[2];
    for (int r = 0; r < runs; ++r) {
        for (int p = 0; p < 2; ++p) {
            const Run run = runOnce(x.c, programs[p]);
            map[p].push_back(run.mapMs);
            rss[p].push_back(run.rssMb);
            std::printf("run %d %-40s mapped after %7.1f ms, %6.1f MB resident at 1 s\n", r + 1,
                        programs[p].c_str(), run.mapMs, run.rssMb);
        }
    }
    std::printf("median of %d: %s %.1f ms %.1f MB; %s %.1f ms %.1f MB; ratio time %.2f, memory "
                "%.2f\n",
                runs, programs[0].c_str(), median(map[0]), median(rss[0]), programs[1].c_str(),
                median(map[1]), median(rss[1]), median(map[1]) / median(map[0]),
                median(rss[1]) / median(rss[0]));
    return 0;
}
