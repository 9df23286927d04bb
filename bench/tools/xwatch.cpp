// xwatch - starts a program, waits until a top-level X window whose name
// starts with a given prefix shows the pixels of a given 24-bit BMP (sampled
// at a few points, offset by the menu bar), and prints the program's process
// id and the milliseconds from its start to that moment. The program keeps
// running. Used by bench/run to time the start-up of the game.
// The pixels are read from the screen (the root window at the window's
// place), as a person would see them; X errors on the way (a window that
// goes away or is not mapped yet) are ignored and the search goes on.
//   xwatch NAME_PREFIX PICTURE.bmp Y_OFFSET TIMEOUT_MS PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "xwindows.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

std::int64_t NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Bmp {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // 24-bit, bottom-up rows padded to 4
    unsigned long At(int x, int y) const {
        int stride = (w * 3 + 3) & ~3;
        const unsigned char* p = &px[std::size_t(h - 1 - y) * stride + std::size_t(x) * 3];
        return (unsigned long)p[2] << 16 | (unsigned long)p[1] << 8 | p[0];
    }
};

bool LoadBmp(const char* path, Bmp& b) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    if (d.size() < 54) return false;
    auto u32 = [&](int o) { return d[o] | d[o + 1] << 8 | d[o + 2] << 16 | d[o + 3] << 24; };
    b.w = int(u32(18));
    b.h = int(u32(22));
    std::size_t off = u32(10);
    if (b.w <= 0 || b.h <= 0 || off > d.size()) return false;
    b.px.assign(d.begin() + long(off), d.end());
    return b.px.size() >= std::size_t((b.w * 3 + 3) & ~3) * std::size_t(b.h);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: xwatch NAME_PREFIX PICTURE.bmp Y_OFFSET TIMEOUT_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    Bmp pic;
    if (!LoadBmp(argv[2], pic)) {
        std::fprintf(stderr, "xwatch: cannot read %s\n", argv[2]);
        return 2;
    }
    int yOffset = std::atoi(argv[3]);
    long timeout = std::atol(argv[4]);
    std::fflush(stdout);
    std::int64_t start = NowNs();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[5], argv + 5);
        _exit(127);
    }
    Display* dpy = nullptr;
    while (!(dpy = XOpenDisplay(nullptr))) {
        if ((NowNs() - start) / 1000000 > timeout) break;
    }
    if (!dpy) {
        std::printf("%d -\n", int(pid));
        return 1;
    }
    XSetErrorHandler(xtools::IgnoreError);
    const int pts[][2] = {{pic.w / 4, pic.h / 4}, {pic.w / 2, pic.h / 2}, {pic.w * 3 / 4, pic.h / 3},
                          {pic.w / 3, pic.h * 3 / 4}, {pic.w - 5, pic.h - 5}};
    const timespec pause{0, 500000};  // 0.5 ms between looks: leave the processor to the program
    while ((NowNs() - start) / 1000000 <= timeout) {
        Window win = xtools::Find(dpy, DefaultRootWindow(dpy), argv[1]);
        int x = 0, y = 0;
        if (win && xtools::Place(dpy, win, pic.w, pic.h + yOffset, x, y)) {
            bool all = true;
            for (auto& p : pts) {
                XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x + p[0], y + p[1] + yOffset, 1, 1,
                                        AllPlanes, ZPixmap);
                if (!img) { all = false; break; }
                unsigned long v = XGetPixel(img, 0, 0) & 0xFFFFFF;
                XDestroyImage(img);
                if (v != pic.At(p[0], p[1])) { all = false; break; }
            }
            if (all) {
                std::printf("%d %.1f\n", int(pid), double(NowNs() - start) / 1e6);
                return 0;
            }
        }
        nanosleep(&pause, nullptr);
    }
    std::printf("%d -\n", int(pid));
    return 1;
}
