// Starts one program, times it to the X map of its main window, samples its peak memory and idle cost, and ends it.
//
// Usage: measure_window SETTLE_MS IDLE_MS PROGRAM [ARG...]; prints one line of key=value figures, the program's
// PID first.
//
// Start-up is the time from just before fork() to the MapNotify of the program's first top-level window (a
// child of the root window that is not override-redirect and whose _NET_WM_PID is the child's), which this
// client hears through SubstructureNotify on the root window. Without a window manager the server maps at once,
// so that event marks the moment the window could first be seen.
//
// Idle cost is sampled over IDLE_MS after a further SETTLE_MS, with no input sent: CPU is the run time the
// kernel accounted to all the program's threads (/proc/PID/task/*/schedstat, nanoseconds, unlike the 10 ms
// ticks of utime+stime), and wakeups are the voluntary and involuntary context switches of all its threads
// (every wakeup of a sleeping thread ends in a switch away from it again). Peak memory is VmHWM, read at the
// end of the idle spell, so it covers start-up and idling alike.
#include <xcb/xcb.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "measure_window: %s\n", why.c_str());
    std::exit(2);
}

struct Threads {
    long long runNs = 0;
    long long switches = 0;
};

// Sums over the threads alive at the moment of reading; a thread that ends between two readings takes its
// share with it, which only ever understates an idle cost that should be zero anyway.
Threads sampleThreads(pid_t pid)
{
    Threads sum;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(tasks.c_str()), closedir);
    if (!dir)
        fail("cannot read " + tasks);
    while (dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + '/' + entry->d_name;
        long long ns = 0;
        if (std::ifstream(task + "/schedstat") >> ns)
            sum.runNs += ns;
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                sum.switches += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return sum;
}

long peakKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    fail("no VmHWM for the program");
}

bool ownedBy(xcb_connection_t* x, xcb_window_t window, pid_t pid)
{
    static const xcb_atom_t netWmPid = [x] {
        const char name[] = "_NET_WM_PID";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof name - 1, name), nullptr), std::free);
        return atom ? atom->atom : xcb_atom_t{XCB_NONE};
    }();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return false;
    std::uint32_t owner;
    std::memcpy(&owner, xcb_get_property_value(reply.get()), 4);
    return owner == static_cast<std::uint32_t>(pid);
}

void endChild(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 4)
        fail("usage: measure_window SETTLE_MS IDLE_MS PROGRAM [ARG...]");
    const auto settle = std::chrono::milliseconds(std::atoi(argv[1]));
    const auto idle = std::chrono::milliseconds(std::atoi(argv[2]));

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        fail("cannot open the display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the server has the mask before the program starts and no map can slip past.
    if (xcb_generic_error_t* error = xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        fail("cannot watch the root window");
    }
    const int fd = xcb_get_file_descriptor(x);
    fcntl(fd, F_SETFD, FD_CLOEXEC);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        fail("cannot fork");
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        std::perror(argv[3]);
        _exit(127);
    }

    Clock::time_point mapped;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    for (bool found = false; !found;) {
        if (Clock::now() > deadline || waitpid(pid, nullptr, WNOHANG) == pid) {
            endChild(pid);
            fail(std::string(argv[3]) + " mapped no window");
        }
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            if (xcb_connection_has_error(x))
                fail("lost the display");
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const Clock::time_point at = Clock::now();
            if (map->event == root && !map->override_redirect && ownedBy(x, map->window, pid)) {
                mapped = at;
                found = true;
            }
        }
        std::free(event);
    }

    std::this_thread::sleep_for(settle);
    const Threads before = sampleThreads(pid);
    std::this_thread::sleep_for(idle);
    const Threads after = sampleThreads(pid);
    const long peak = peakKib(pid);
    endChild(pid);
    xcb_disconnect(x);

    const double seconds = std::chrono::duration<double>(idle).count();
    std::printf("pid=%d startup_ms=%.2f peak_mib=%.2f idle_cpu_pct=%.3f idle_wakeups_per_s=%.2f\n",
                static_cast<int>(pid), std::chrono::duration<double, std::milli>(mapped - start).count(), peak / 1024.0,
                (after.runNs - before.runNs) / 1e9 / seconds * 100, (after.switches - before.switches) / seconds);
    return 0;
}
