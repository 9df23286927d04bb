// queue.cpp - the thread's message queue: posted messages, the quit message,
// input from the backend and the generated paint, in that order; peek, get,
// send, dispatch and the modal step.
//
// Depends on: the backend (Pump, Wait), the windows, translate.cpp's key
// table. Does not: translate keys (translate.cpp) or paint (paint.cpp).
#include "core.h"

#include <deque>

namespace plat {
namespace {

struct QueueState {
    std::deque<Msg> posted;
    std::deque<Msg> input;
    bool quit = false;
    int quitCode = 0;
};
QueueState& State() {
    static QueueState* q = new QueueState;
    return *q;
}

std::uint32_t Stamp() { return CurrentSettings().tick0 + TheBackend().Now(); }

bool IsMouseMessage(std::uint32_t m) { return m >= MsgMouseMove && m <= MsgRButtonUp; }
bool IsInputMessage(std::uint32_t m) {
    return m == MsgKeyDown || m == MsgKeyUp || m == MsgChar || IsMouseMessage(m);
}

// The next input message for a live window, carrying out window actions met
// on the way. False when no input waits.
bool TakeInput(Msg& out, bool remove) {
    QueueState& q = State();
    while (!q.input.empty()) {
        Msg m = q.input.front();
        if (!m.window || !IsWindow(m.window)) m.window = MainWindowOf();
        if (m.message == MsgUserMinimize || m.message == MsgUserRestore || m.message == MsgUserClose) {
            q.input.pop_front();
            if (m.window) {
                if (m.message == MsgUserMinimize) UserMinimize(m.window);
                else if (m.message == MsgUserRestore) UserRestore(m.window);
                else UserClose(m.window);
            }
            return false;  // the caller looks again: the action may have posted messages
        }
        if (!m.window) {  // no window to take it
            q.input.pop_front();
            continue;
        }
        out = m;
        if (remove) {
            q.input.pop_front();
            core::NoteKeyMessage(m);
            if (IsMouseMessage(m.message))
                SendMessage(m.window, MsgSetCursor, reinterpret_cast<std::uintptr_t>(m.window),
                            std::intptr_t(1 | std::uint32_t(m.message) << 16));
        }
        return true;
    }
    return false;
}

bool FindPaint(Msg& out) {
    for (auto& w : core::Windows()) {
        if (!w->destroyed && w->visible && !w->minimized && w->hasUpdate) {
            out = Msg{w.get(), MsgPaint, 0, 0, Stamp()};
            return true;
        }
    }
    return false;
}

// One look at the queue in its order.
bool Take(Msg& out, bool remove) {
    QueueState& q = State();
    TheBackend().Pump(false);
    for (;;) {
        if (!q.posted.empty()) {
            out = q.posted.front();
            if (remove) q.posted.pop_front();
            return true;
        }
        if (q.quit) {
            out = Msg{nullptr, MsgQuit, std::uintptr_t(std::intptr_t(q.quitCode)), 0, Stamp()};
            if (remove) q.quit = false;
            return true;
        }
        std::size_t before = q.input.size();
        if (TakeInput(out, remove)) return true;
        if (q.input.size() != before) continue;  // a window action was carried out
        return FindPaint(out);
    }
}

}  // namespace

void core::ResetQueue() {
    State() = QueueState();
    core::ResetKeys();
}

void PostMessage(Window* w, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) {
    State().posted.push_back(Msg{w, msg, wparam, lparam, Stamp()});
}

void PostQuitMessage(int exitCode) {
    State().quit = true;
    State().quitCode = exitCode;
}

void QueueInput(const Msg& m) {
    Msg c = m;
    c.time = Stamp();
    State().input.push_back(c);
}

bool InputWaiting() { return !State().input.empty(); }

bool MessageWaiting() {
    Msg m;
    return !State().posted.empty() || State().quit || !State().input.empty() || FindPaint(m);
}

bool PeekMessage(Msg& out, bool remove) {
    if (Take(out, remove)) return true;
    TheBackend().Pump(true);
    return false;
}

int GetMessage(Msg& out) {
    for (;;) {
        if (Take(out, true)) return out.message == MsgQuit ? 0 : 1;
        if (!TheBackend().Wait()) {
            out = Msg{};
            return -1;
        }
    }
}

std::intptr_t SendMessage(Window* w, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) {
    if (!core::IsLive(w)) return 0;
    WindowProc proc = w->cls->wc.proc;
    if (!proc) return DefWindowProc(w, msg, wparam, lparam);
    return proc(w, msg, wparam, lparam);
}

std::intptr_t DispatchMessage(const Msg& m) {
    if (!m.window || !IsWindow(m.window)) return 0;
    return SendMessage(m.window, m.message, m.wparam, m.lparam);
}

bool ModalStep() {
    Msg m;
    // A wait that brings no message returns, so that the loop looks at its
    // condition again (a headless reply comes due without any message).
    if (!Take(m, true)) return TheBackend().Wait();
    if (m.message == MsgQuit) {
        PostQuitMessage(int(std::intptr_t(m.wparam)));
        return false;
    }
    if (IsInputMessage(m.message)) return true;
    TranslateMessage(m);
    DispatchMessage(m);
    return true;
}

}  // namespace plat
