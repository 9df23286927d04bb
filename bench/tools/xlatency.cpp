// xlatency - the time from a key press to the moved piece on the screen, in
// the real game window. Starts the game, waits for a piece in the well (the
// title gone), then presses Left and Right in turn through the XTEST
// extension, as a keyboard would, and for each press reads the well back
// from the screen until it shows the piece one column further, whole. It
// prints one line: the presses timed, their median and worst time in ms, and
// the presses whose move never showed (a piece that landed meanwhile; the
// next press starts again from what the screen shows).
// The window is found by its name; the well's place is the game's layout at
// the window's scale, below a menu bar of MENUBAR pixels. With
// XLATENCY_FOCUS=1 the window is raised and given the keyboard's focus
// first, as a window manager would (a Wine window without one gets keys
// only so).
//   xlatency PRESSES SCALE MENUBAR PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "xwindows.h"

namespace {

std::int64_t NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
void Pause(long us) {
    timespec t{0, us * 1000};
    nanosleep(&t, nullptr);
}

const char kTitle[] = ".:Brixelfall:.";
// The well in client pixels at scale 1: columns 1..10, rows 20..1.
constexpr int WellX = 218, WellY = 1, WellW = 200, WellH = 400, Column = 20;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;  // of the pixels that are not white, in well pixels at scale 1
};

class WellReader {
public:
    WellReader(Display* dpy, int x, int y, int w, int h, int scale) : dpy_(dpy), x_(x), y_(y), scale_(scale) {
        int screen = DefaultScreen(dpy);
        img_ = XShmCreateImage(dpy, DefaultVisual(dpy, screen), unsigned(DefaultDepth(dpy, screen)), ZPixmap,
                               nullptr, &shm_, unsigned(w), unsigned(h));
        shm_.shmid = shmget(IPC_PRIVATE, std::size_t(img_->bytes_per_line) * std::size_t(h), IPC_CREAT | 0600);
        shm_.shmaddr = img_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(dpy, &shm_);
        XSync(dpy, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
    }
    ~WellReader() {
        XShmDetach(dpy_, &shm_);
        XDestroyImage(img_);
        shmdt(shm_.shmaddr);
    }
    // The bounding box of what is not white in the well, now.
    Box Read() {
        Box b;
        if (!XShmGetImage(dpy_, DefaultRootWindow(dpy_), img_, x_, y_, AllPlanes)) return b;
        int x0 = img_->width, y0 = img_->height, x1 = -1, y1 = -1;
        for (int y = 0; y < img_->height; y += scale_) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(img_->data + std::size_t(y) * std::size_t(img_->bytes_per_line));
            for (int x = 0; x < img_->width; x += scale_)
                if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
        if (x1 < 0) return b;
        return Box{x0 / scale_, y0 / scale_, (x1 - x0) / scale_ + 1, (y1 - y0) / scale_ + 1};
    }

private:
    Display* dpy_;
    int x_, y_, scale_;
    XImage* img_ = nullptr;
    XShmSegmentInfo shm_{};
};

bool IsPiece(const Box& b) { return b.w > 0 && b.w <= 4 * Column && b.h <= 4 * Column + 1; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: xlatency PRESSES SCALE MENUBAR PROGRAM [ARGS...]\n");
        return 2;
    }
    const int presses = std::atoi(argv[1]), scale = std::max(1, std::atoi(argv[2])), bar = std::atoi(argv[3]);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    auto give_up = [&](const char* why) {
        std::printf("0 - - 0 %s\n", why);
        kill(pid, SIGTERM);
        return 1;
    };
    Display* dpy = XOpenDisplay(nullptr);
    int ev, er, major, minor;
    if (!dpy || !XTestQueryExtension(dpy, &ev, &er, &major, &minor) || !XShmQueryExtension(dpy))
        return give_up("no display with XTEST and MIT-SHM");
    XSetErrorHandler(xtools::IgnoreError);

    // The window, placed and big enough for the game's client area.
    int wx = 0, wy = 0;
    for (std::int64_t start = NowNs();;) {
        if (NowNs() - start > 20'000'000'000) return give_up("no game window");
        Window win = xtools::Find(dpy, DefaultRootWindow(dpy), kTitle);
        if (win && xtools::Place(dpy, win, 634 * scale, 448 * scale, wx, wy)) {
            if (const char* f = std::getenv("XLATENCY_FOCUS"); f && std::strcmp(f, "1") == 0) {
                XRaiseWindow(dpy, win);
                XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
                XSync(dpy, False);
            }
            break;
        }
        Pause(20000);
    }
    WellReader screen(dpy, wx + WellX * scale, wy + bar + WellY * scale, WellW * scale, WellH * scale, scale);

    // The title covers the well for five seconds; then a piece enters.
    Box at;
    for (std::int64_t start = NowNs();;) {
        if (NowNs() - start > 30'000'000'000) return give_up("no piece in the well");
        at = screen.Read();
        if (IsPiece(at)) break;
        Pause(20000);
    }
    const KeyCode left = XKeysymToKeycode(dpy, XK_Left), right = XKeysymToKeycode(dpy, XK_Right);
    bool toLeft = at.x >= Column;
    std::vector<double> times;
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
        int want = at.x + (toLeft ? -Column : Column);
        std::int64_t t0 = NowNs();
        XTestFakeKeyEvent(dpy, toLeft ? left : right, True, CurrentTime);
        XFlush(dpy);
        bool seen = false;
        Box b;
        while (NowNs() - t0 < 500'000'000) {
            b = screen.Read();
            // Whole: as wide as before (a well caught half redrawn shows the
            // piece wider or narrower); a block's shadow row may come or go.
            if (b.x == want && b.w == at.w && std::abs(b.h - at.h) <= 1) {
                seen = true;
                break;
            }
            Pause(100);
        }
        std::int64_t t1 = NowNs();
        XTestFakeKeyEvent(dpy, toLeft ? left : right, False, CurrentTime);
        XFlush(dpy);
        if (seen) {
            times.push_back(double(t1 - t0) / 1e6);
            toLeft = !toLeft;
        } else {
            ++missed;
        }
        // Between presses, as a player's fingers would: the next piece may
        // have come, or the piece may have reached a wall.
        Pause(25000);
        for (int k = 0; k < 100 && !IsPiece(b = screen.Read()); ++k) Pause(20000);
        at = b;
        if (at.x < Column) toLeft = false;
        if (at.x + at.w > WellW - Column) toLeft = true;
    }
    kill(pid, SIGTERM);
    if (times.empty()) return give_up("no move seen");
    std::sort(times.begin(), times.end());
    std::printf("%zu %.2f %.2f %d\n", times.size(), times[(times.size() - 1) / 2], times.back(), missed);
    return 0;
}
