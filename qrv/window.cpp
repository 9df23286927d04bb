// window.cpp - start-up and shut-down of the package, the size query, the
// clearing of the back buffer and the busy wait.
//
// InitGraphics opens the one window (class and caption named after the
// title, menu resource 111, small icon 104), makes the back buffer BackDc
// that every drawing operation draws into, and sets every default.
// Depends on: qrv.h (mapping, transformations, attributes, input, text).
// Does not: paint the window (the window procedure copies the back buffer).
#include "qrv.h"

namespace {

constexpr int MenuResourceId = 111;
constexpr int SmallIconResourceId = 104;

// Reads what arrived while the window was being made, and throws it away.
// Keys are taken only while the ring holds some, so that a key-down that
// stores nothing (Shift) does not make start-up wait for the next key.
void DrainStartupInput() {
    int kind = EventNone;
    while (PollEvent(kind) != EventNone) {
        if (kind == EventKey) {
            while (KeyReadIndex != KeyWriteIndex) GetKey(0);
        } else if (kind == EventButton && MouseEvent == 1) {
            float x, y;
            int left, middle, right;
            WaitMouseClick(x, y, left, middle, right);
        }
    }
}

}  // namespace

int InitGraphics(QrvParams& params) {
    plat::Dc* info = plat::CreateInfoDc("Display");
    const int displayWidth = plat::GetDeviceCaps(info, plat::DeviceCap::HorzRes);
    const int displayHeight = plat::GetDeviceCaps(info, plat::DeviceCap::VertRes);
    plat::DeleteDc(info);

    if (params.Width <= 0 || params.Height <= 0)
        ShowError("Window height must be > 0 and window width must be > 0", -1);
    if (params.Width > displayWidth) params.Width = displayWidth;
    if (params.Height > displayHeight) params.Height = displayHeight;
    params.Title[sizeof params.Title - 1] = '\0';

    plat::WindowClass wc;
    wc.style = plat::ClassVRedraw | plat::ClassHRedraw | plat::ClassOwnDc;
    wc.proc = QrvWindowProc;
    wc.instance = params.Instance;
    wc.icon = plat::LoadStockIcon(plat::StockIcon::Application);
    wc.smallIcon = plat::LoadIconResource(params.Instance, SmallIconResourceId);
    wc.cursor = plat::LoadStandardCursor(plat::CursorShape::Arrow);
    wc.background = plat::GetStockBrush(plat::StockBrush::White);
    wc.menuResource = MenuResourceId;
    wc.name = params.Title;
    plat::RegisterClass(wc);

    MainWindow = plat::CreateWindow(params.Title, params.Title,
                                    plat::StyleSysMenu | plat::StyleMinimizeBox, plat::UseDefault,
                                    plat::UseDefault, params.Width, params.Height, nullptr, nullptr,
                                    params.Instance);
    plat::ShowWindow(MainWindow, params.ShowState);
    // A window first shown hidden or minimised has had no usable size
    // message; take the size its client area has when shown normally.
    if (MaxX <= 0 || MaxY < 0) {
        const plat::Rect client = plat::GetClientRect(MainWindow);
        if (client.right > 0 && client.bottom > 0) {
            MaxX = client.right;
            MaxY = client.bottom - 1;
        }
    }

    ScreenDc = plat::GetDc(MainWindow);
    BackDc = plat::CreateCompatibleDc(ScreenDc);
    BackBitmap = plat::CreateCompatibleBitmap(ScreenDc, MaxX + 1, MaxY + 2);
    plat::SelectBitmap(BackDc, BackBitmap);
    plat::SetBkMode(BackDc, plat::BkTransparent);

    plat::Brush* background = plat::CreateSolidBrush(params.BackgroundColour & 0xFFFFFF);
    CurrentPen = plat::CreatePen(plat::PenSolid, 1, 0);
    plat::SelectBrush(BackDc, background);
    plat::SelectPen(BackDc, CurrentPen);
    plat::FillRect(BackDc, plat::Rect{0, 0, MaxX + 1, MaxY + 2}, background);
    CurrentBrush = plat::GetStockBrush(plat::StockBrush::Null);
    plat::SelectBrush(BackDc, CurrentBrush);
    plat::DeleteBrush(background);

    plat::ReleaseDc(MainWindow, ScreenDc);
    plat::UpdateWindow(MainWindow);

    ResetTransformation();
    float maxColumn, maxRow;
    GetScreenInfo(maxColumn, maxRow, StrokeCellWidth, StrokeCellHeight);
    SetViewport(0, MaxX, 0, MaxY);
    SetWorldWindow(0, float(MaxX), 0, float(MaxY));
    MovePen(0, float(MaxY));
    SetDrawMode(plat::Rop2CopyPen);
    SetFillStyle(6);
    SetColour(0);
    SetCopyMode(plat::RopSrcCopy);

    DrainStartupInput();

    SelectFont(13);
    SetFontSize(12);
    SetTextAngle(0);
    return 1;
}

void CloseGraphics() {
    plat::Msg msg;
    while (plat::GetMessage(msg) > 0) {
        plat::TranslateMessage(msg);
        plat::DispatchMessage(msg);
    }
    if (ScreenDc) plat::ReleaseDc(MainWindow, ScreenDc);
    ScreenDc = nullptr;
    if (BackDc) plat::DeleteDc(BackDc);
    BackDc = nullptr;
    if (BackBitmap) plat::DeleteBitmap(BackBitmap);
    BackBitmap = nullptr;
    if (CurrentBrush) plat::DeleteBrush(CurrentBrush);
    CurrentBrush = nullptr;
    if (PatternBitmap) plat::DeleteBitmap(PatternBitmap);
    PatternBitmap = nullptr;
    if (CurrentPen) plat::DeletePen(CurrentPen);
    CurrentPen = nullptr;
    if (CurrentFont) plat::DeleteFont(CurrentFont);
    CurrentFont = nullptr;
}

const char* GetSystemName() { return plat::SystemName(); }

void GetScreenInfo(float& maxColumn, float& maxRow, int& cellWidth, int& cellHeight) {
    maxColumn = float(MaxX - 1);
    maxRow = float(MaxY);
    if (FontNumber == -1) {
        cellWidth = StrokeCellWidth;
        cellHeight = StrokeCellHeight;
        return;
    }
    plat::TextMetrics metrics;
    plat::GetTextMetrics(BackDc, metrics);
    cellWidth = metrics.maxCharWidth;
    cellHeight = metrics.height;
}

void ClearScreen() {
    const plat::Rect area{0, 0, MaxX, MaxY};
    plat::FillRect(BackDc, area, plat::GetStockBrush(plat::StockBrush::White));
    plat::InvalidateRect(MainWindow, &area, false);
}

void Delay(std::uint32_t milliseconds) {
    const std::uint32_t start = plat::GetTickCount();
    while (std::uint32_t(plat::GetTickCount() - start) < milliseconds) {
    }
}
