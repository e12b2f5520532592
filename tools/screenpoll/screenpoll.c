/* Grabs one window (or the root) through XShm every few milliseconds for a while and reports
 * the gaps between the grabs that changed: how long the screen went without a visible update.
 *   screenpoll WINDOW_ID SECONDS [INTERVAL_US] [GAP_MS] [GRAB_LOG]
 * Prints the number of changes, the gaps over GAP_MS (default 33) and the longest gap. With
 * GRAB_LOG, writes there a line a grab: its CLOCK_MONOTONIC time in ns, then the runs of the
 * window's pixel lines that changed since the grab before, as FIRST-LAST (from 0). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: screenpoll WINDOW_ID SECONDS [INTERVAL_US] [GAP_MS] [GRAB_LOG]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d || !XShmQueryExtension(d)) {
        fprintf(stderr, "screenpoll: no display or no XShm\n");
        return 1;
    }
    Window w = (Window)strtoul(argv[1], NULL, 0);
    if (w == 0) w = DefaultRootWindow(d);
    const double seconds = atof(argv[2]);
    const long interval = argc > 3 ? atol(argv[3]) : 1500;
    const double gapMs = argc > 4 ? atof(argv[4]) : 33.0;
    FILE* grabLog = NULL;
    if (argc > 5 && !(grabLog = fopen(argv[5], "w"))) {
        fprintf(stderr, "screenpoll: cannot write %s\n", argv[5]);
        return 1;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    XShmSegmentInfo shm;
    XImage* img =
        XShmCreateImage(d, a.visual, (unsigned)a.depth, ZPixmap, NULL, &shm, (unsigned)a.width, (unsigned)a.height);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * (size_t)img->height, IPC_CREAT | 0600);
    shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, NULL);
    const size_t size = (size_t)img->bytes_per_line * (size_t)img->height;
    char* last = malloc(size);
    XShmGetImage(d, w, img, 0, 0, AllPlanes);
    memcpy(last, img->data, size);
    const double start = Now();
    double lastChange = start, longest = 0;
    long changes = 0, grabs = 0, over = 0, stalls = 0;
    double lastGrab = start, longestGrab = 0, stalledUpTo = 0;
    double* gaps = malloc(sizeof(double) * 100000);
    double* ends = malloc(sizeof(double) * 100000);
    for (;;) {
        double t = Now();
        if (t - start >= seconds) break;
        if (!XShmGetImage(d, w, img, 0, 0, AllPlanes)) break;
        ++grabs;
        // A poller held off the processor sees a gap the window never had: such gaps are told
        // apart (a grab more than 10 ms after the one before).
        const double sinceGrab = (t - lastGrab) * 1000;
        lastGrab = t;
        if (sinceGrab > longestGrab) longestGrab = sinceGrab;
        if (sinceGrab > 10) ++stalls, stalledUpTo = t;
        if (grabLog) {
            fprintf(grabLog, "%lld", (long long)(t * 1e9));
            const size_t line = (size_t)img->bytes_per_line;
            for (int y = 0, from = -1; y <= img->height; ++y) {
                const int changed = y < img->height && memcmp(last + line * y, img->data + line * y, line) != 0;
                if (changed && from < 0) from = y;
                if (!changed && from >= 0) fprintf(grabLog, " %d-%d", from, y - 1), from = -1;
            }
            fputc('\n', grabLog);
        }
        if (memcmp(last, img->data, size) != 0) {
            memcpy(last, img->data, size);
            double gap = (t - lastChange) * 1000;
            if (changes > 0 && gap > gapMs && over < 100000) {
                ends[over] = t;
                gaps[over++] = stalledUpTo > lastChange ? -gap : gap;
            }
            if (changes > 0 && gap > longest) longest = gap;
            lastChange = t;
            ++changes;
        }
        usleep((useconds_t)interval);
    }
    double elapsed = Now() - start;
    long polled = 0;
    for (long i = 0; i < over; ++i) polled += gaps[i] < 0;
    printf(
        "window 0x%lx %dx%d: %.1f s, %ld grabs (every %.2f ms), %ld changes, %ld gaps over %.0f ms, longest %.1f "
        "ms; %ld of the gaps with the poller held off, %ld grabs over 10 ms apart, longest %.1f ms\n",
        (unsigned long)w, a.width, a.height, elapsed, grabs, grabs ? elapsed * 1000 / grabs : 0.0, changes, over, gapMs,
        longest, polled, stalls, longestGrab);
    for (long i = 0; i < over && i < 20; ++i)
        printf("  gap %.1f ms ending at %.6f (CLOCK_MONOTONIC)%s\n", gaps[i] < 0 ? -gaps[i] : gaps[i], ends[i],
               gaps[i] < 0 ? " (poller held off)" : "");
    if (grabLog) fclose(grabLog);
    XShmDetach(d, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(d);
    return 0;
}
