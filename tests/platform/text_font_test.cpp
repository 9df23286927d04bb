// Fonts and text: matching face names, sizes and metrics, output in both
// background modes, turned text, the glyph cache, the stock fonts, and a
// system without fonts.
#include "raster_fixture.h"

#include "raster/fontface.h"

#include <cstdlib>
#include <cstring>

using namespace plat;
using namespace rastertest;

namespace {

// Height follows the sign convention the tests rely on: negative gives the em height in pixels,
// positive the height of the whole cell. Escapement is in tenths of a degree, counter-clockwise,
// so 900 is a quarter turn. Orientation is set to the same value, so the glyphs turn with their
// line. A face name too long for the field is cut and still terminated.
LogFont Describe(const char* face, int height, int escapement = 0) {
    LogFont lf;
    lf.height = height;
    lf.escapement = lf.orientation = escapement;
    std::snprintf(lf.faceName, sizeof lf.faceName, "%s", face);
    return lf;
}

// A memory context with the font selected (deleted with the fixture).
struct TextDc : MemDc {
    Font* font;
    // A failed CreateFont is only reported, not fatal, so the constructor goes on with a null
    // font. The transparent mode leaves the background alone, so InkBox measures the glyphs
    // themselves and not their cell; tests of the opaque mode switch it back on.
    TextDc(int w, int h, const LogFont& lf) : MemDc(w, h) {
        font = CreateFont(lf);
        EXPECT_NE(font, nullptr) << lf.faceName;
        SelectFont(dc, font);
        SetBkMode(dc, BkTransparent);
    }
    // This body runs before the MemDc base is destroyed, so dc is still usable here. The stock
    // font goes in first so that the font is no longer selected when it is deleted.
    ~TextDc() {
        SelectFont(dc, GetStockFont(StockFont::System));
        DeleteFont(font);
    }
    // (x, y) is the top left corner of the text cell, not the baseline; the baseline lies
    // tm.ascent rows further down.
    void Text(int x, int y, const char* s) { TextOut(dc, x, y, s, int(std::strlen(s))); }
};

// A null font or one without a face yields an empty string, so a search for a file name in it
// fails as an ordinary expectation instead of crashing.
std::string FileOf(Font* f) { return f && f->face ? f->face->file : std::string(); }

}  // namespace

TEST(TextFont, FaceNamesMatchTheirFamiliesAndStyles) {
    struct Case {
        const char* face;
        const char* file;  // part of the matched file's name
        bool bold, italic;
    } cases[] = {
        {"Arial", "LiberationSans-Regular", false, false},
        {"Arial Bold", "LiberationSans-Bold.", true, false},
        {"Arial Italic", "LiberationSans-Italic", false, true},
        {"Arial Bold Italic", "LiberationSans-BoldItalic", true, true},
        {"Times New Roman", "LiberationSerif-Regular", false, false},
        {"Times New Roman Bold", "LiberationSerif-Bold.", true, false},
        {"Courier New", "LiberationMono-Regular", false, false},
        {"Courier New Bold Italic", "LiberationMono-BoldItalic", true, true},
        {"courier new italic", "LiberationMono-Italic", false, true},
    };
    for (const Case& c : cases) {
        Font* f = CreateFont(Describe(c.face, -16));
        ASSERT_NE(f, nullptr) << c.face;
        // The dot in patterns such as "LiberationSans-Bold." matters: without it
        // "LiberationSans-BoldItalic.ttf" would match as well.
        EXPECT_NE(FileOf(f).find(c.file), std::string::npos) << c.face << " -> " << FileOf(f);
        MemDc m(1, 1);
        SelectFont(m.dc, f);
        TextMetrics tm;
        ASSERT_TRUE(GetTextMetrics(m.dc, tm));
        // Describe leaves the weight and italic fields alone, so the style reported here can only
        // come from the words in the face name.
        EXPECT_EQ(tm.weight, c.bold ? 700 : 400) << c.face;
        EXPECT_EQ(tm.italic, c.italic) << c.face;
        // The context m outlives the font in this iteration, so the font is deselected before
        // DeleteFont.
        SelectFont(m.dc, GetStockFont(StockFont::System));
        LogFont back;
        EXPECT_TRUE(GetLogFont(f, back));
        // The font hands back the name it was asked for, not the family that was matched: "Arial"
        // stays "Arial" although the file is a Liberation one.
        EXPECT_STREQ(back.faceName, c.face);
        DeleteFont(f);
    }
    // "Symbol" and unknown names still give a usable font.
    for (const char* face : {"Symbol", "No Such Family 42", ""}) {
        Font* f = CreateFont(Describe(face, -16));
        ASSERT_NE(f, nullptr) << face;
        DeleteFont(f);
    }
    // Weight and italic fields ask for the style too.
    LogFont lf = Describe("Arial", -16);
    // The name is plain "Arial" this time, so bold and italic must come from these two fields.
    lf.weight = 700;
    lf.italic = 1;
    Font* f = CreateFont(lf);
    EXPECT_NE(FileOf(f).find("LiberationSans-BoldItalic"), std::string::npos) << FileOf(f);
    DeleteFont(f);
}

// Twelve points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, hence the height of -16.
TEST(TextFont, ArialBoldTwelvePointsHasAPlausibleSize) {
    TextDc t(200, 40, Describe("Arial Bold", -16));
    TextMetrics tm;
    ASSERT_TRUE(GetTextMetrics(t.dc, tm));
    EXPECT_GE(tm.height, 17);
    EXPECT_LE(tm.height, 20);
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    // Internal leading is what the cell has beyond the em: a cell of 18 rows with a 16 pixel em
    // gives 2.
    EXPECT_EQ(tm.internalLeading, tm.height - 16);
    EXPECT_GE(tm.aveCharWidth, 6);
    EXPECT_LE(tm.aveCharWidth, 10);
    EXPECT_GE(tm.maxCharWidth, tm.aveCharWidth);
    // Capital H: its cap height is about 0.72 em, 11 to 12 pixels.
    t.Text(10, 5, "H");
    Rect ink = t.InkBox();
    EXPECT_GE(ink.bottom - ink.top, 11);
    EXPECT_LE(ink.bottom - ink.top, 12);
    EXPECT_EQ(ink.bottom, 5 + tm.ascent);  // standing on the baseline
    Size ext = GetTextExtent(t.dc, "Score", 5);
    EXPECT_EQ(ext.cy, tm.height);
    EXPECT_GE(ext.cx, 35);
    EXPECT_LE(ext.cx, 55);
    EXPECT_EQ(GetTextExtent(t.dc, "", 0).cx, 0);
    // Bold strokes are thicker than regular ones.
    TextDc r(200, 40, Describe("Arial", -16));
    r.Text(10, 5, "H");
    // Count matches exact black only, so partly covered edge pixels are left out and the
    // comparison rests on the solid cores of the strokes.
    EXPECT_GT(t.Count(Black) + 0, r.Count(Black));
}

TEST(TextFont, PositiveHeightIsTheCellHeight) {
    for (int h : {13, 16, 24, 40}) {
        TextDc t(4, 4, Describe("Arial", h));
        TextMetrics tm;
        GetTextMetrics(t.dc, tm);
        // One pixel of tolerance, as ascent and descent are whole pixels and their sum may miss
        // the requested height.
        EXPECT_NEAR(tm.height, h, 1) << h;
    }
    // Width scales the glyphs horizontally.
    LogFont wide = Describe("Arial", -16);
    wide.width = 20;
    TextDc w(4, 4, wide), n(4, 4, Describe("Arial", -16));
    EXPECT_GT(GetTextExtent(w.dc, "abc", 3).cx, 2 * GetTextExtent(n.dc, "abc", 3).cx);
}

TEST(TextFont, ColourAntiAliasingAndBackgroundModes) {
    TextDc t(120, 30, Describe("Arial", -16));
    SetTextColour(t.dc, Red);
    t.Text(4, 4, "Ag");
    bool partial = false;
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) {
            // Red is the lowest byte of a Colour, then green, then blue. A pixel with red 255,
            // green 128 and blue 128 passes as a blend; unequal green and blue would mean the
            // channels were mixed differently.
            Colour c = t.At(x, y);
            if (c == White || c == Red) continue;
            // Blends of red over white: full red channel, equal green and blue.
            ASSERT_EQ(c & 0xFF, 0xFFu) << x << "," << y;
            ASSERT_EQ((c >> 8) & 0xFF, (c >> 16) & 0xFF);
            partial = true;
        }
    EXPECT_TRUE(partial);
    EXPECT_GT(t.Count(Red), 10);
    // Opaque: the extent box takes the background colour.
    TextDc o(120, 30, Describe("Arial", -16));
    SetBkMode(o.dc, BkOpaque);
    SetBkColour(o.dc, Green);
    o.Text(4, 4, "Ag");
    Size ext = GetTextExtent(o.dc, "Ag", 2);
    // Green counts as ink, so the ink box is the filled cell, with right and bottom excluded; the
    // last filled pixel is therefore at the extent minus 1.
    EXPECT_EQ(R(o.InkBox()), R(4, 4, 4 + ext.cx, 4 + ext.cy));
    EXPECT_EQ(o.At(4, 4), Green);
    EXPECT_EQ(o.At(4 + ext.cx - 1, 4 + ext.cy - 1), Green);
    // Mix modes do not apply to text.
    TextDc x(120, 30, Describe("Arial", -16));
    // If XOR applied, the second identical output would cancel the first and no black text would
    // remain.
    SetRop2(x.dc, Rop2XorPen);
    x.Text(4, 4, "Ag");
    x.Text(4, 4, "Ag");
    EXPECT_GT(x.Count(Black), 10);
}

TEST(TextFont, UnderlineAndStrikeOutBars) {
    for (int which = 0; which < 2; ++which) {
        LogFont lf = Describe("Arial", -16);
        (which ? lf.strikeOut : lf.underline) = 1;
        TextDc t(120, 30, lf);
        // The space is needed: no glyph has ink there, so only a bar can make a row black across
        // the full width.
        t.Text(5, 5, "mm mm");
        Size ext = GetTextExtent(t.dc, "mm mm", 5);
        TextMetrics tm;
        GetTextMetrics(t.dc, tm);
        // Some row is inked across the whole width, the gap between the words included.
        int barRow = -1;
        for (int y = 0; y < t.h && barRow < 0; ++y) {
            bool full = true;
            for (int x = 5; x < 5 + ext.cx; ++x) full = full && t.At(x, y) == Black;
            if (full) barRow = y;
        }
        ASSERT_GE(barRow, 0) << t.Picture();
        if (which == 0) {
            EXPECT_GE(barRow, 5 + tm.ascent);  // under the baseline
            EXPECT_LT(barRow, 5 + tm.height);
        } else {
            EXPECT_LT(barRow, 5 + tm.ascent);  // through the letters
            EXPECT_GT(barRow, 5 + tm.ascent - 9);
        }
        // The bar covers columns 5 to 5 + ext.cx - 1, so the next column must be untouched.
        EXPECT_EQ(t.At(5 + ext.cx, barRow), White);
    }
}

TEST(TextFont, EscapementTurnsTextAboutItsTopLeftCorner) {
    TextDc flat(120, 120, Describe("Arial", -16));
    flat.Text(40, 80, "Hello");
    Rect f = flat.InkBox();
    TextDc up(120, 120, Describe("Arial", -16, 900));
    up.Text(40, 80, "Hello");
    Rect u = up.InkBox();
    // Turned a quarter counter-clockwise: it runs up the screen from the
    // corner, the text's bottom facing right.
    EXPECT_EQ(u.bottom - u.top, f.right - f.left) << up.Picture();
    // A quarter turn swaps the sides of the ink box, so the turned width equals the flat height.
    EXPECT_EQ(u.right - u.left, f.bottom - f.top);
    EXPECT_LE(u.bottom, 81);
    EXPECT_GE(u.top, 80 - GetTextExtent(up.dc, "Hello", 5).cx - 1);
    EXPECT_GE(u.left, 40);
    EXPECT_LE(u.right, 40 + 20);
    // The extent is that of the unturned text.
    EXPECT_EQ(GetTextExtent(up.dc, "Hello", 5).cx, GetTextExtent(flat.dc, "Hello", 5).cx);
    // Opaque turned text fills a turned box.
    TextDc o(120, 120, Describe("Arial", -16, 450));
    SetBkMode(o.dc, BkOpaque);
    SetBkColour(o.dc, Green);
    o.Text(40, 80, "Hello");
    // At 45 degrees the box spreads from its corner (40, 80) up to the right and down to the
    // right. The pixel just right of the corner is inside, while (40, 60), straight above it, is
    // outside.
    EXPECT_EQ(o.At(41, 80), Green);
    EXPECT_EQ(o.At(40, 60), White);
}

TEST(TextFont, GlyphsAndFacesAreCached) {
    Font* a = CreateFont(Describe("Arial Bold", -16));
    Font* b = CreateFont(Describe("Arial Bold", -16));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two separate fonts of the same description share one face object, and with it the glyph
    // cache.
    EXPECT_EQ(a->face.get(), b->face.get());
    MemDc m(100, 30);
    SelectFont(m.dc, a);
    TextOut(m.dc, 0, 0, "Score", 5);
    // The index goes through unsigned char because plain char may be signed, and codes above 127
    // would then give a negative index.
    const FontFace::Glyph& g = a->face->glyphs[static_cast<unsigned char>('S')];
    ASSERT_TRUE(g.ready);
    const std::uint8_t* first = g.coverage.data();
    TextOut(m.dc, 0, 0, "Score", 5);
    // An unchanged buffer address shows that the second output reused the stored coverage. The
    // pointer is only compared, and that happens before the fonts are deleted.
    EXPECT_EQ(a->face->glyphs[static_cast<unsigned char>('S')].coverage.data(), first);
    SelectFont(m.dc, GetStockFont(StockFont::System));
    DeleteFont(a);
    DeleteFont(b);
}

TEST(TextFont, StockFonts) {
    struct Case {
        StockFont which;
        bool fixed, bold;
    } cases[] = {
        {StockFont::System, false, true},      {StockFont::SystemFixed, true, false},
        {StockFont::OemFixed, true, false},    {StockFont::AnsiFixed, true, false},
        {StockFont::AnsiVariable, false, false},
    };
    for (const Case& c : cases) {
        MemDc m(4, 4);
        SelectFont(m.dc, GetStockFont(c.which));
        TextMetrics tm;
        ASSERT_TRUE(GetTextMetrics(m.dc, tm));
        EXPECT_GE(tm.height, 12);
        EXPECT_LE(tm.height, 17);
        EXPECT_EQ(tm.weight, c.bold ? 700 : 400);
        // Narrow and wide letters have equal extents only in a fixed-pitch font.
        int i = GetTextExtent(m.dc, "iiii", 4).cx, w = GetTextExtent(m.dc, "WWWW", 4).cx;
        EXPECT_EQ(i == w, c.fixed) << int(c.which);
        if (c.fixed) {
            EXPECT_EQ(tm.aveCharWidth * 4, w);
        }
    }
    // A new context writes in the system font.
    MemDc m(4, 4);
    TextMetrics tm;
    ASSERT_TRUE(GetTextMetrics(m.dc, tm));
    // System is the only bold entry in the table above, so weight 700 tells it from the other
    // stock fonts.
    EXPECT_EQ(tm.weight, 700);
}

TEST(TextFontDeathTest, NoFontsAtAllSaysWhichPackageIsMissing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: fontconfig not started
    // EXPECT_EXIT runs this in a child process, so the changed environment and the call to exit do
    // not reach the other tests.
    auto run = [] {
        std::string conf = "/tmp/raster-nofonts.conf";
        std::FILE* f = std::fopen(conf.c_str(), "w");
        // The configuration names no font directory, so fontconfig finds no fonts at all.
        std::fputs("<?xml version=\"1.0\"?><fontconfig><cachedir>/tmp/raster-nofonts-cache</cachedir></fontconfig>\n", f);
        std::fclose(f);
        // This must come before the first font call, because fontconfig reads the variable when it
        // starts up.
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        Font* font = CreateFont(Describe("Arial Bold", -16));
        MemDc m(10, 10);
        bool drew = TextOut(m.dc, 0, 0, "x", 1);
        TextMetrics tm;
        bool metrics = GetTextMetrics(m.dc, tm);
        // Status 0 requires that creation, output and metrics all fail and that the 10 x 10 bitmap
        // keeps its 100 white pixels.
        std::exit(font == nullptr && !drew && !metrics && m.Count(White) == 100 ? 0 : 1);
    };
    // The last argument is matched against the child's error output, so the message must name the
    // package too.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "fonts-liberation2");
}
