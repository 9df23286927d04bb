// input.cpp - the package's window procedure and its input operations.
//
// QrvWindowProc keeps the key ring (characters as one byte, extended keys as
// 0 and their virtual-key code), the mouse state and the client size, and
// answers paint messages by copying the back buffer to the window. PollEvent,
// GetKey, ReadLine, WaitMouseClick and WaitMouseEvent pump the message queue
// and read that state; each of them ends the program with status 0 when it
// meets the quit message.
// Depends on: qrv.h (ScreenToWorld, WriteText), plat.h.
// Does not: know the game's commands; they go to the registered handler.
#include "qrv.h"

namespace {

void (*MenuCommandHandler)(int command) = nullptr;

// Extended keys: Page Up .. Down, and keypad, function keys, Num Lock,
// Scroll Lock. Insert and Delete are not among them.
bool IsExtendedKey(std::uintptr_t vk) {
    return (vk >= 33 && vk <= 40) || (vk >= 96 && vk <= 145);
}

// Stores an entry of one or two bytes whole, or drops it when the ring has
// no room for it: at most 255 bytes wait unread.
void StoreKeyEntry(const std::uint8_t* bytes, int count) {
    const int unread = std::uint8_t(KeyWriteIndex - KeyReadIndex);
    if (unread + count > 255) return;
    for (int i = 0; i < count; ++i) KeyBuffer[KeyWriteIndex++] = bytes[i];
}

void SetMouse(std::intptr_t lparam, std::int32_t* button, std::int32_t state) {
    MouseX = plat::LowWord(std::uintptr_t(lparam));
    MouseY = plat::HighWord(std::uintptr_t(lparam));
    if (button) {
        *button = state;
        MouseEvent = 1;
    } else {
        MouseEvent = 2;
    }
}

bool KeyRingEmpty() { return KeyReadIndex == KeyWriteIndex; }

// Waits for the next message and dispatches it; the quit message or a
// failing wait ends the program.
void PumpOneMessage() {
    plat::Msg msg;
    if (plat::GetMessage(msg) <= 0) plat::Exit(0);
    plat::TranslateMessage(msg);
    plat::DispatchMessage(msg);
}

// GetKey with the caret shown when `caret`, and a printable character drawn
// when `draw`.
int TakeKey(bool caret, bool draw) {
    if (caret) {
        plat::CreateCaret(MainWindow, CaretMetrics.aveCharWidth, CaretMetrics.height);
        plat::SetCaretPos(PenDeviceX, PenDeviceY);
        plat::ShowCaret(MainWindow);
    }
    if (KeyRingEmpty()) {
        // Also when a menu command leaves the wait by starting a new game.
        struct Waiting {
            bool outer = plat::SetTextInput(true);
            ~Waiting() { plat::SetTextInput(outer); }
        } waiting;
        while (KeyRingEmpty()) PumpOneMessage();
    }
    std::uint8_t byte = KeyBuffer[KeyReadIndex++];
    int result = byte;
    if (byte == 0) {
        byte = KeyBuffer[KeyReadIndex++];
        result = byte * 256;
    }
    if (caret) {
        if (draw && byte >= 32) {
            const char text[2] = {char(byte), '\0'};
            WriteText(text);
        }
        plat::DestroyCaret();
    }
    return result;
}

void ReportMouse(float& x, float& y, int& left, int& middle, int& right) {
    MouseEvent = 0;
    left = LeftButton;
    middle = MiddleButton;
    right = RightButton;
    if (LeftButton == 2) LeftButton = 0;
    if (MiddleButton == 2) MiddleButton = 0;
    if (RightButton == 2) RightButton = 0;
    ScreenToWorld(MouseX, MouseY, x, y);
}

}  // namespace

void SetMenuCommandHandler(void (*handler)(int command)) { MenuCommandHandler = handler; }

std::intptr_t QrvWindowProc(plat::Window* window, std::uint32_t message, std::uintptr_t wparam,
                            std::intptr_t lparam) {
    switch (message) {
    case plat::MsgCreate: {
        // The caret is sized from the system fixed-pitch font.
        plat::Dc* dc = plat::GetDc(window);
        plat::Font* old = plat::SelectFont(dc, plat::GetStockFont(plat::StockFont::SystemFixed));
        plat::GetTextMetrics(dc, CaretMetrics);
        if (old) plat::SelectFont(dc, old);
        plat::ReleaseDc(window, dc);
        return 0;
    }
    case plat::MsgDestroy:
        plat::PostQuitMessage(0);
        return 0;
    case plat::MsgSize: {
        const int width = plat::LowWord(std::uintptr_t(lparam));
        const int height = plat::HighWord(std::uintptr_t(lparam));
        // A minimised window keeps the size from before, so that what is
        // drawn meanwhile lands in the back buffer and shows on restoring.
        if (wparam == plat::SizeMinimized || (width == 0 && height == 0)) return 0;
        MaxX = width;
        MaxY = height - 1;
        return 0;
    }
    case plat::MsgSetFocus:
    case plat::MsgKillFocus:
        return 0;
    case plat::MsgPaint: {
        plat::PaintInfo paint;
        plat::Dc* dc = plat::BeginPaint(window, paint);
        if (BackDc) plat::BitBlt(dc, 0, 0, MaxX, MaxY + 1, BackDc, 0, 0, CopyMode);
        plat::EndPaint(window, paint);
        return 0;
    }
    case plat::MsgKeyDown:
        if (IsExtendedKey(wparam)) {
            const std::uint8_t entry[2] = {0, std::uint8_t(wparam)};
            StoreKeyEntry(entry, 2);
        }
        return 0;
    case plat::MsgChar: {
        // Code 0 has no encoding (it marks an extended key): dropped.
        const std::uint8_t code = std::uint8_t(wparam & 0xFF);
        if (code != 0) StoreKeyEntry(&code, 1);
        return 0;
    }
    case plat::MsgCommand:
        if (MenuCommandHandler) MenuCommandHandler(plat::LowWord(wparam));
        return plat::DefWindowProc(window, message, wparam, lparam);
    case plat::MsgMouseMove:
        SetMouse(lparam, nullptr, 0);
        return 0;
    case plat::MsgLButtonDown: SetMouse(lparam, &LeftButton, 1); return 0;
    case plat::MsgLButtonUp: SetMouse(lparam, &LeftButton, 2); return 0;
    case plat::MsgMButtonDown: SetMouse(lparam, &MiddleButton, 1); return 0;
    case plat::MsgMButtonUp: SetMouse(lparam, &MiddleButton, 2); return 0;
    case plat::MsgRButtonDown: SetMouse(lparam, &RightButton, 1); return 0;
    case plat::MsgRButtonUp: SetMouse(lparam, &RightButton, 2); return 0;
    default:
        return plat::DefWindowProc(window, message, wparam, lparam);
    }
}

int PollEvent(int& kind) {
    kind = EventNone;
    plat::Msg msg;
    if (!plat::PeekMessage(msg, true)) return EventNone;
    if (msg.message == plat::MsgQuit) plat::Exit(0);
    plat::TranslateMessage(msg);
    plat::DispatchMessage(msg);
    switch (msg.message) {
    case plat::MsgLButtonDown: case plat::MsgLButtonUp:
    case plat::MsgMButtonDown: case plat::MsgMButtonUp:
    case plat::MsgRButtonDown: case plat::MsgRButtonUp:
        kind = EventButton;
        break;
    case plat::MsgChar: case plat::MsgKeyDown:
        kind = EventKey;
        break;
    case plat::MsgMouseMove:
        kind = EventMove;
        break;
    default:
        break;
    }
    return kind;
}

int GetKey(int echo) { return TakeKey(echo != 0, echo != 0); }

void ReadLine(int echo, char* buffer, int capacity) {
    // Room for capacity - 1 characters and the terminating NUL.
    const int limit = (buffer && capacity > 0) ? capacity - 1 : 0;
    auto finish = [&](int count) {
        if (buffer && capacity > 0) buffer[count] = '\0';
    };
    int count = 0;
    if (!KeyRingEmpty()) {
        // An entry already waiting is taken as it is, without echo; an
        // extended key gives its virtual-key code as the character.
        std::uint8_t byte = KeyBuffer[KeyReadIndex++];
        if (byte == 0) byte = KeyBuffer[KeyReadIndex++];
        if (byte == 13) {
            finish(0);
            return;
        }
        if (count < limit) buffer[count++] = char(byte);
    }
    for (;;) {
        // A full buffer still shows the caret but echoes nothing.
        const std::uint8_t byte = std::uint8_t(TakeKey(echo != 0, echo != 0 && count < limit) & 0xFF);
        if (byte == 13) {
            finish(count);
            return;
        }
        if (byte == 8) {
            if (count > 0) {
                const plat::Size width = plat::GetTextExtent(BackDc, &buffer[count - 1], 1);
                --count;
                const plat::Point at = plat::GetCurrentPosition(BackDc);
                plat::MoveTo(BackDc, at.x - width.cx, at.y);
                PenDeviceX -= width.cx;
            }
        } else if (byte != 0) {
            if (count < limit) buffer[count++] = char(byte);
        } else if (echo != 0) {
            finish(count);
            return;
        }
    }
}

void WaitMouseClick(float& x, float& y, int& left, int& middle, int& right) {
    while (MouseEvent != 1) PumpOneMessage();
    ReportMouse(x, y, left, middle, right);
}

int WaitMouseEvent(float& x, float& y, int& left, int& middle, int& right) {
    while (MouseEvent == 0) {
        plat::Msg msg;
        if (!plat::PeekMessage(msg, true)) continue;
        if (msg.message == plat::MsgQuit) plat::Exit(0);
        plat::TranslateMessage(msg);
        plat::DispatchMessage(msg);
    }
    ReportMouse(x, y, left, middle, right);
    return 1;
}

void SetCursorShape(int shape) {
    static constexpr plat::CursorShape Shapes[] = {
        plat::CursorShape::Arrow,    plat::CursorShape::Cross,    plat::CursorShape::IBeam,
        plat::CursorShape::Icon,     plat::CursorShape::Size,     plat::CursorShape::SizeNESW,
        plat::CursorShape::SizeNS,   plat::CursorShape::SizeNWSE, plat::CursorShape::SizeWE,
        plat::CursorShape::UpArrow,  plat::CursorShape::Wait,
    };
    const int count = int(sizeof Shapes / sizeof Shapes[0]);
    const plat::CursorShape which = (shape >= 0 && shape < count) ? Shapes[shape] : plat::CursorShape::Arrow;
    plat::SetCursor(plat::LoadStandardCursor(which));
}
