// Device contexts: defaults, selection and deletion of objects, attributes,
// device capabilities, and window contexts (surface, paint clip, the one
// presentation note per operation).
#include "raster_fixture.h"

#include "forwarding_backend.h"
#include "headless_env.h"

#include <climits>
#include <memory>

using namespace plat;
using namespace rastertest;

TEST(RasterDc, MemoryContextStartsWithAOnePixelBitmap) {
    Dc* dc = CreateCompatibleDc(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(R(GetClipBox(dc)), R(0, 0, 1, 1));
    EXPECT_EQ(GetPixel(dc, 0, 0), Black);
    EXPECT_EQ(GetPixel(dc, 1, 0), InvalidColour);
    Bitmap* b = CreateCompatibleBitmap(dc, 7, 5);
    Bitmap* first = SelectBitmap(dc, b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetBitmapDims(first).width, 1);
    EXPECT_EQ(R(GetClipBox(dc)), R(0, 0, 7, 5));
    EXPECT_EQ(SelectBitmap(dc, first), b);  // the default bitmap goes back in
    EXPECT_EQ(SelectBitmap(dc, nullptr), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, -3, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, INT_MAX, INT_MAX), nullptr);
    EXPECT_TRUE(DeleteBitmap(b));
    EXPECT_FALSE(DeleteBitmap(b));  // a dead handle is refused
    EXPECT_TRUE(DeleteDc(dc));
    EXPECT_FALSE(DeleteDc(dc));
    EXPECT_EQ(CreateInfoDc("Printer"), nullptr);
}

TEST(RasterDc, SelectingReturnsThePreviousObject) {
    MemDc m(4, 4);
    Pen* p = CreatePen(PenDash, 1, Red);
    Pen* first = SelectPen(m.dc, p);
    EXPECT_EQ(first, GetStockPen(StockPen::Black));
    EXPECT_EQ(SelectPen(m.dc, first), p);
    Brush* b = CreateSolidBrush(Red);
    EXPECT_EQ(SelectBrush(m.dc, b), GetStockBrush(StockBrush::White));
    EXPECT_EQ(SelectBrush(m.dc, GetStockBrush(StockBrush::Null)), b);
    Font* f = GetStockFont(StockFont::AnsiFixed);
    EXPECT_EQ(SelectFont(m.dc, f), GetStockFont(StockFont::System));
    EXPECT_EQ(SelectFont(m.dc, nullptr), nullptr);  // refused, f stays
    EXPECT_EQ(SelectFont(m.dc, GetStockFont(StockFont::System)), f);
    EXPECT_TRUE(DeletePen(p));
    EXPECT_TRUE(DeleteBrush(b));
    EXPECT_EQ(SelectPen(m.dc, p), nullptr);  // deleted: refused
}

TEST(RasterDc, DeletingSelectedObjectsIsHarmless) {
    Dc* dc = CreateCompatibleDc(nullptr);
    Bitmap* bmp = CreateCompatibleBitmap(dc, 8, 8);
    SelectBitmap(dc, bmp);
    Pen* pen = CreatePen(PenSolid, 1, Red);
    SelectPen(dc, pen);
    Brush* brush = CreateSolidBrush(Blue);
    SelectBrush(dc, brush);
    EXPECT_TRUE(DeletePen(pen));
    EXPECT_TRUE(DeleteBrush(brush));
    EXPECT_TRUE(DeleteBitmap(bmp));
    EXPECT_FALSE(DeletePen(pen));
    // The context keeps drawing with what it holds until it lets go.
    MoveTo(dc, 0, 1);
    LineTo(dc, 8, 1);
    Ellipse(dc, 2, 2, 7, 7);
    EXPECT_EQ(GetPixel(dc, 3, 1), Red);
    EXPECT_EQ(GetPixel(dc, 4, 4), Blue);
    // Selecting something else frees the deleted pen (the sanitiser sees a
    // use after free or a leak otherwise).
    SelectPen(dc, GetStockPen(StockPen::White));
    LineTo(dc, 0, 1);
    EXPECT_EQ(GetPixel(dc, 3, 1), White);
    EXPECT_TRUE(DeleteDc(dc));  // frees the bitmap and the brush
}

TEST(RasterDc, StockObjectsAreNeverDeleted) {
    Pen* black = GetStockPen(StockPen::Black);
    Brush* white = GetStockBrush(StockBrush::White);
    Font* sys = GetStockFont(StockFont::System);
    EXPECT_TRUE(DeletePen(black));
    EXPECT_TRUE(DeleteBrush(white));
    EXPECT_TRUE(DeleteFont(sys));
    EXPECT_EQ(GetStockPen(StockPen::Black), black);
    MemDc m(4, 4, Red);
    m.UseBrush(white);
    FillRect(m.dc, Rect{0, 0, 4, 4}, white);
    EXPECT_EQ(m.Count(White), 16);
    EXPECT_EQ(black->colour, 0u);
}

TEST(RasterDc, AttributesRejectUnknownValues) {
    MemDc m(2, 2);
    EXPECT_EQ(SetBkMode(m.dc, BkTransparent), BkOpaque);
    EXPECT_EQ(SetBkMode(m.dc, 3), 0);
    EXPECT_EQ(SetBkMode(m.dc, BkOpaque), BkTransparent);
    EXPECT_EQ(SetBkColour(m.dc, 0xFF123456), White);
    EXPECT_EQ(SetBkColour(m.dc, 0), 0x123456u);  // the top byte is dropped
    EXPECT_EQ(SetTextColour(m.dc, Red), Black);
    EXPECT_EQ(GetTextColour(m.dc), Red);
    EXPECT_EQ(SetGraphicsMode(m.dc, GraphicsAdvanced), GraphicsCompatible);
    EXPECT_EQ(SetGraphicsMode(m.dc, 7), 0);
    EXPECT_TRUE(ResetWorldTransform(m.dc));
    Point old;
    MoveTo(m.dc, 5, 6);
    MoveTo(m.dc, -1, INT_MIN, &old);
    EXPECT_EQ(old.x, 5);
    EXPECT_EQ(old.y, 6);
    EXPECT_EQ(GetCurrentPosition(m.dc).y, INT_MIN);
}

TEST(RasterDc, DisplayInformationContext) {
    testsupport::HeadlessEnv env("", ResourceTable{nullptr, 0}, {{"PLAT_DISPLAY", "1600x900"}});
    Dc* info = CreateInfoDc("Display");
    ASSERT_NE(info, nullptr);
    Size display = TheBackend().DisplaySize();
    EXPECT_EQ(display.cx, 1600);
    EXPECT_EQ(GetDeviceCaps(info, DeviceCap::HorzRes), display.cx);
    EXPECT_EQ(GetDeviceCaps(info, DeviceCap::VertRes), display.cy);
    EXPECT_EQ(GetDeviceCaps(info, DeviceCap::LogPixelsX), 96);
    EXPECT_EQ(GetDeviceCaps(info, DeviceCap::LogPixelsY), 96);
    EXPECT_EQ(GetDeviceCaps(info, DeviceCap::BitsPixel), 32);
    EXPECT_EQ(GetDeviceCaps(info, DeviceCap::Planes), 1);
    // It draws nowhere.
    EXPECT_EQ(SetPixel(info, 0, 0, Red), InvalidColour);
    EXPECT_EQ(GetPixel(info, 0, 0), InvalidColour);
    EXPECT_TRUE(LineTo(info, 10, 10));
    EXPECT_TRUE(DeleteDc(info));
}

namespace {

// The headless backend with a record of the surface changes reported to it.
class RecordingBackend : public testsupport::ForwardingBackend {
public:
    std::vector<Rect> changes;
    void SurfaceChanged(Window* w, const Rect& r) override {
        changes.push_back(r);
        ForwardingBackend::SurfaceChanged(w, r);
    }
};

std::intptr_t PlainProc(Window* w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    return DefWindowProc(w, m, wp, lp);
}

}  // namespace

TEST(RasterWindowDc, DrawsIntoTheSurfaceAndReportsEachOperationOnce) {
    testsupport::HeadlessEnv env;
    ASSERT_TRUE(env.Ok());
    RecordingBackend* backend = testsupport::ForwardingBackend::Install<RecordingBackend>();

    WindowClass wc;
    wc.proc = PlainProc;
    wc.style = ClassOwnDc;
    wc.name = "RasterTest";
    ASSERT_TRUE(RegisterClass(wc));
    Window* w = CreateWindow("RasterTest", "t", StyleSysMenu, 0, 0, 640, 500, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    Dc* dc = GetDc(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(R(GetClipBox(dc)), R(0, 0, 634, 448));
    backend->changes.clear();

    Brush* red = CreateSolidBrush(Red);
    FillRect(dc, Rect{-10, 440, 20, 460}, red);
    ASSERT_EQ(backend->changes.size(), 1u);
    EXPECT_EQ(R(backend->changes[0]), R(0, 440, 20, 448));
    EXPECT_EQ(w->surface.Row(445)[5], 0xFF0000u);
    MoveTo(dc, 10, 10);
    LineTo(dc, 30, 20);
    ASSERT_EQ(backend->changes.size(), 2u);
    EXPECT_EQ(R(backend->changes[1]), R(10, 10, 30, 21));  // the last pixel drawn is (29, 20)
    // Nothing written, nothing reported.
    FillRect(dc, Rect{700, 0, 800, 10}, red);
    LineTo(dc, 30, 20);
    EXPECT_EQ(backend->changes.size(), 2u);
    // Operations of many spans or glyphs are reported once, with their box.
    Point tri[] = {{50, 50}, {90, 60}, {60, 95}};
    Polygon(dc, tri, 3);
    ASSERT_EQ(backend->changes.size(), 3u);
    EXPECT_EQ(R(backend->changes[2]), R(50, 50, 91, 96));
    SetBkMode(dc, BkOpaque);
    TextOut(dc, 200, 30, "Hello", 5);
    ASSERT_EQ(backend->changes.size(), 4u);
    Size ext = GetTextExtent(dc, "Hello", 5);
    EXPECT_EQ(R(backend->changes[3]), R(200, 30, 200 + ext.cx, 30 + ext.cy));
    backend->changes.clear();

    // While painting, the update rectangle clips too.
    Rect part{100, 100, 110, 120};
    InvalidateRect(w, &part, false);
    PaintInfo pi;
    Dc* pdc = BeginPaint(w, pi);
    ASSERT_EQ(pdc, dc);
    FillRect(dc, Rect{0, 0, 634, 448}, red);
    EndPaint(w, pi);
    ASSERT_EQ(backend->changes.size(), 1u);
    EXPECT_EQ(R(backend->changes[0]), R(part));
    EXPECT_EQ(w->surface.Row(99)[100], 0xFFFFFFu);
    EXPECT_EQ(w->surface.Row(100)[100], 0xFF0000u);
    // The window's own context stays with the window.
    EXPECT_FALSE(DeleteDc(dc));
    EXPECT_EQ(SetPixel(dc, 1, 1, Blue), Blue);
    DeleteBrush(red);
}
