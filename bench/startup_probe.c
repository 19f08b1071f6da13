// Times one start of a program, from exec to the mapping of its first top-level window, and
// reads its memory once the window is up. An X client that sleeps on the connection until the
// server reports the map: no polling of the display, so the program under test keeps the CPU.
//
//   torvalen_startup_probe [--settle MS] [--timeout MS] [--override-redirect] -- PROGRAM [ARGS...]
//
// --override-redirect counts windows that bypass the window manager too: Wine's are, when it
// draws their frames itself (as scripts/wine.sh sets up).
//
// Prints one line "ms=<exec to map> rss_kb=<VmRSS> hwm_kb=<VmHWM>" and ends the program.
#define _GNU_SOURCE
#include <xcb/xcb.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long StatusField(pid_t pid, const char *field)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    long value = -1;
    const size_t n = strlen(field);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0 && line[n] == ':') {
            value = strtol(line + n + 1, NULL, 10);
            break;
        }
    fclose(f);
    return value;
}

static int LargerThanAPixel(xcb_connection_t *c, xcb_window_t w)
{
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), NULL);
    const int larger = g && g->width > 1 && g->height > 1;
    free(g);
    return larger;
}

static void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

int main(int argc, char **argv)
{
    int settleMs = 300, timeoutMs = 30000, first = 1, overrideRedirect = 0;
    for (; first < argc; ++first) {
        if (strcmp(argv[first], "--settle") == 0 && first + 1 < argc)
            settleMs = atoi(argv[++first]);
        else if (strcmp(argv[first], "--timeout") == 0 && first + 1 < argc)
            timeoutMs = atoi(argv[++first]);
        else if (strcmp(argv[first], "--override-redirect") == 0)
            overrideRedirect = 1;
        else if (strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else
            break;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: %s [--settle MS] [--timeout MS] [--override-redirect] -- PROGRAM [ARGS...]\n",
                argv[0]);
        return 2;
    }

    // A display just started may refuse the first connection for a moment.
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    for (int i = 0; i < 50 && xcb_connection_has_error(c); ++i) {
        xcb_disconnect(c);
        usleep(20000);
        c = xcb_connect(NULL, NULL);
    }
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    const int fd = xcb_get_file_descriptor(c);
    fcntl(fd, F_SETFD, FD_CLOEXEC); // the program must not inherit our connection
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so that the watch is in place before the program starts.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));

    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[first], argv + first);
        perror(argv[first]);
        _exit(127);
    }

    double mapped = -1;
    while (mapped < 0) {
        xcb_generic_event_t *e;
        while ((e = xcb_poll_for_event(c))) {
            const xcb_map_notify_event_t *m = (const xcb_map_notify_event_t *)e;
            if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY && m->event == root) {
                const double at = Now();
                if (!m->override_redirect)
                    mapped = at;
                else if (overrideRedirect && LargerThanAPixel(c, m->window))
                    mapped = at; // not one of the 1x1 helper windows a toolkit may show
            }
            free(e);
            if (mapped >= 0)
                break;
        }
        if (mapped >= 0)
            break;
        if (xcb_connection_has_error(c)) {
            fprintf(stderr, "startup_probe: lost the display\n");
            Stop(pid);
            return 2;
        }
        // Wakes on the server's events; the timeout only notices a program that died.
        struct pollfd p = {fd, POLLIN, 0};
        const int r = poll(&p, 1, 100);
        if (r < 0 && errno != EINTR) {
            perror("poll");
            Stop(pid);
            return 2;
        }
        if (r == 0) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                fprintf(stderr, "startup_probe: %s ended before showing a window\n", argv[first]);
                return 1;
            }
            if (Now() - start > timeoutMs) {
                fprintf(stderr, "startup_probe: no window after %d ms\n", timeoutMs);
                Stop(pid);
                return 1;
            }
        }
    }

    // Let the first paint happen: the backing store counts as memory of a shown window.
    if (settleMs > 0) {
        struct timespec t = {settleMs / 1000, (settleMs % 1000) * 1000000L};
        while (nanosleep(&t, &t) < 0 && errno == EINTR) {
        }
    }
    const long rss = StatusField(pid, "VmRSS");
    const long hwm = StatusField(pid, "VmHWM");
    Stop(pid);
    xcb_disconnect(c);
    printf("ms=%.2f rss_kb=%ld hwm_kb=%ld\n", mapped - start, rss, hwm);
    return rss < 0 ? 1 : 0;
}
