// backend.cpp - the headless backend: the virtual clock, the script's events
// carried out as the clock reaches them (with the repeats of held
// controller buttons), the replies of boxes and dialogs,
// snapshots, timeout and idle-close.
//
// Depends on: script.cpp, snapshot.cpp, the core's queue and windows. Does
// not: show, play or read anything of the real system; the only clock it
// knows is its own.
#include "headless.h"
#include "registry/backends.h"

#include "controller.h"

#include <deque>
#include <fstream>
#include <optional>
#include <sstream>

namespace plat {
namespace headless {
namespace {

std::uintptr_t ButtonFlag(int button) {
    return button == 0 ? ButtonLeftFlag : button == 1 ? ButtonMiddleFlag : ButtonRightFlag;
}

constexpr std::uint32_t DownMessage[3] = {MsgLButtonDown, MsgMButtonDown, MsgRButtonDown};
constexpr std::uint32_t UpMessage[3] = {MsgLButtonUp, MsgMButtonUp, MsgRButtonUp};

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(const Settings& s, std::vector<ScriptEvent> events)
        : settings_(s), events_(std::move(events)) {}

    Size DisplaySize() override { return Size{settings_.displayWidth, settings_.displayHeight}; }

    std::uint32_t ReadTick() override {
        std::uint32_t t = settings_.tick0 + std::uint32_t(elapsed_);
        AdvanceTo(elapsed_ + 1);
        return t;
    }
    std::uint64_t Now() override { return elapsed_; }
    std::int64_t CalendarTime() override { return settings_.time; }
    void Sleep(std::uint32_t ms) override { AdvanceTo(elapsed_ + ms); }

    void Pump(bool idle) override {
        if (idle) AdvanceTo(elapsed_ + 1);
        else RunDue();
    }

    bool Wait() override {
        RunDue();
        if (MessageWaiting()) return true;
        // A held button's repeats come on the way to the next script
        // event; once the script is done, they do not keep the run going.
        if (next_ < events_.size()) {
            AdvanceTo(std::max(elapsed_, NextDue()));
            return true;
        }
        if (!idleClosed_) {
            if (Window* w = MainWindowOf()) {
                idleClosed_ = true;
                Log("idle-close");
                UserClose(w);
                return true;
            }
        }
        // Nothing can ever come; time still moves so that a program that
        // keeps waiting meets its timeout.
        AdvanceTo(elapsed_ + 1);
        return false;
    }

    void WindowCreated(Window*) override {}
    void WindowChanged(Window*) override {}
    void WindowDestroyed(Window*) override {}
    void SurfaceChanged(Window*, const Rect&) override {}
    void CaretChanged() override {}
    void CursorChanged(CursorShape) override {}
    Desktop& GetDesktop() override { return desktop_; }
    // What the desktop build shows, so that its snapshots are the desktop's.
    const char* SystemName() override { return "SDL2 on Linux"; }

    void PlayWave(const WaveData*) override {}
    void Shutdown() override {}

private:
    // Moves the clock on to `t` (ms since the start), carrying out what comes
    // due; past the timeout the run ends.
    void AdvanceTo(std::uint64_t t) {
        if (t > settings_.timeoutMs) {
            elapsed_ = std::max(elapsed_, settings_.timeoutMs);
            RunDue();
            Log("timeout");
            Exit(124);
        }
        elapsed_ = t;
        RunDue();
    }

    // When the next script event or a held controller button's repeat is due
    // (while a script event is still to come).
    std::uint64_t NextDue() const {
        std::uint64_t t = events_[next_].time;
        std::int64_t r = PadRepeatDue();
        return r >= 0 ? std::min(t, std::uint64_t(r)) : t;
    }

    // Script events and repeats that have come due, in the order of their
    // times (a script event before a repeat of the same time); then the
    // waiting input, as far as the queue has room for it.
    void RunDue() {
        for (;;) {
            std::int64_t r = PadRepeatDue();
            bool event = next_ < events_.size() && events_[next_].time <= elapsed_;
            if (r >= 0 && std::uint64_t(r) <= elapsed_ && (!event || std::uint64_t(r) < events_[next_].time))
                PadRepeat();
            else if (event)
                Due(events_[next_++]);
            else
                break;
        }
        Feed();
    }

    static bool IsInput(ScriptEvent::Kind k) {
        return k != ScriptEvent::Command && k != ScriptEvent::Reply && k != ScriptEvent::Snapshot;
    }

    // A `type` line's keys are made as the program takes them, one character
    // whenever the input queue has run dry, so that the queue holds a few
    // messages however long the text; input events that come due meanwhile
    // wait behind it in file order. Commands, answers and snapshots do not
    // wait.
    void Due(const ScriptEvent& e) {
        if (IsInput(e.kind) && (e.kind == ScriptEvent::Type || !waiting_.empty())) waiting_.push_back(&e);
        else Carry(e, e.time);
    }

    void Feed() {
        while (!waiting_.empty() && !InputWaiting()) {
            const ScriptEvent& e = *waiting_.front();
            if (e.kind != ScriptEvent::Type) {
                waiting_.pop_front();
                Carry(e, elapsed_);  // a controller button held from now
                continue;
            }
            TypeCharacter(e.name[typed_++]);
            if (typed_ == e.name.size()) {
                waiting_.pop_front();
                typed_ = 0;
            }
        }
    }

    static void TypeCharacter(char c) {
        int code = 0;
        bool shift = false;
        if (!TypedKey(c, code, shift)) return;  // the parser let none through
        if (shift) KeyDown(vk::Shift);
        KeyDown(code);
        KeyUp(code);
        if (shift) KeyUp(vk::Shift);
    }

    static void KeyDown(int key) { QueueInput(Msg{nullptr, MsgKeyDown, std::uintptr_t(key), 1, 0}); }
    static void KeyUp(int key) {
        QueueInput(Msg{nullptr, MsgKeyUp, std::uintptr_t(key), std::intptr_t(0xC0000001u), 0});
    }

    // Carries out an event other than `type`; a controller button pressed
    // is held from `at`, from which it repeats.
    void Carry(const ScriptEvent& e, std::uint64_t at) {
        switch (e.kind) {
        case ScriptEvent::KeyDown: KeyDown(e.key); break;
        case ScriptEvent::KeyUp: KeyUp(e.key); break;
        case ScriptEvent::Type: break;  // typed by Feed
        case ScriptEvent::Command:
            if (Window* w = MainWindowOf()) PostMessage(w, MsgCommand, std::uintptr_t(e.command), 0);
            break;
        case ScriptEvent::MouseDown:
            buttons_ |= ButtonFlag(e.button);
            QueueInput(Msg{nullptr, DownMessage[e.button], buttons_, PackPoint(e.x, e.y), 0});
            break;
        case ScriptEvent::MouseUp:
            buttons_ &= ~ButtonFlag(e.button);
            QueueInput(Msg{nullptr, UpMessage[e.button], buttons_, PackPoint(e.x, e.y), 0});
            break;
        case ScriptEvent::MouseMove:
            QueueInput(Msg{nullptr, MsgMouseMove, buttons_, PackPoint(e.x, e.y), 0});
            break;
        case ScriptEvent::PadDown: PadButtonDown(0, PadButton(e.button), std::int64_t(at)); break;
        case ScriptEvent::PadUp: PadButtonUp(0, PadButton(e.button)); break;
        case ScriptEvent::Minimize: QueueInput(Msg{nullptr, MsgUserMinimize, 0, 0, 0}); break;
        case ScriptEvent::Restore: QueueInput(Msg{nullptr, MsgUserRestore, 0, 0, 0}); break;
        case ScriptEvent::Close: QueueInput(Msg{nullptr, MsgUserClose, 0, 0, 0}); break;
        case ScriptEvent::Reply:
            if (e.answer) answers_.push_back(*e.answer);
            break;
        case ScriptEvent::Snapshot: {
            std::string folder = settings_.snapshots.empty() ? "." : settings_.snapshots;
            if (folder.back() != '/') folder += '/';
            std::string path = folder + e.name + ".bmp";
            if (WriteSnapshot(path, MainWindowOf(), Caret())) Log("snapshot %s", path.c_str());
            else NoteEvidenceLost("snapshot " + TokenForMessage(path) + ": cannot write the file");
            break;
        }
        }
    }

    // The reply for a box or dialog: the earliest unused answer that has come
    // due; meanwhile messages are dispatched. Once the script is done, what
    // is still queued is dispatched and there is no reply (the default).
    std::optional<ScriptAnswer> NextAnswer() {
        for (;;) {
            RunDue();
            if (!answers_.empty()) {
                ScriptAnswer a = answers_.front();
                answers_.pop_front();
                return a;
            }
            if (next_ >= events_.size() && waiting_.empty() && !MessageWaiting()) return std::nullopt;
            if (!ModalStep()) return std::nullopt;
        }
    }

    Settings settings_;
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::deque<const ScriptEvent*> waiting_;  // input due from a `type` line on, in file order
    std::size_t typed_ = 0;                   // characters of that line already typed
    std::uint64_t elapsed_ = 0;
    std::deque<ScriptAnswer> answers_;
    std::uintptr_t buttons_ = 0;
    bool idleClosed_ = false;
    HeadlessDesktop desktop_{[this] { return NextAnswer(); }};
};

}  // namespace
}  // namespace headless

std::unique_ptr<Backend> MakeHeadlessBackend(const Settings& s, std::string* error) {
    std::vector<headless::ScriptEvent> events;
    if (!s.script.empty()) {
        std::string text;
        if (!headless::ReadScriptFile(s.script, text, error)) return nullptr;
        if (!headless::ParseScript(text, events, error)) return nullptr;
    }
    return std::make_unique<headless::HeadlessBackend>(s, std::move(events));
}

}  // namespace plat
