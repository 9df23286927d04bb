// The stroke-font file reader and the walk of one glyph: the file's line
// rules (including untrusted lengths and counts) and the glyph examples.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "strokefont.h"

namespace {

struct Step {
    bool draw;
    float x, y;
    bool operator==(const Step&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << (s.draw ? "line to (" : "move to (") << s.x << ", " << s.y << ")";
}

struct Recorder : strokefont::StrokeSink {
    std::vector<Step> steps;
    void Point(bool draw, float x, float y) override { steps.push_back({draw, x, y}); }
};

std::vector<Step> Walk(const std::string& glyph, float x = 0, float y = 0, float sx = 1, float sy = 1) {
    char entry[strokefont::GlyphBytes] = {};
    glyph.copy(entry, sizeof entry - 1);
    Recorder r;
    strokefont::WalkGlyph(entry, x, y, sx, sy, r);
    return r.steps;
}

struct Glyphs {
    char g[strokefont::GlyphCount][strokefont::GlyphBytes];
    explicit Glyphs(const std::string& file) {
        strokefont::ParseStrokeFont(reinterpret_cast<const unsigned char*>(file.data()), file.size(), g);
    }
    std::string operator[](int code) const { return g[code - 1]; }
};

TEST(MediaStrokeGlyph, FollowsTheFormatsExamples) {
    // A, P, I, X: a move to (1, 0) and one line to (9, 8).
    EXPECT_EQ(Walk("APIX\n"), (std::vector<Step>{{false, 1, 0}, {true, 9, 8}}));
    // A, P, A, X, a space, then P, I, P, I, X: two upright strokes 8 apart.
    EXPECT_EQ(Walk("APAX PIPIX\n"),
              (std::vector<Step>{{false, 1, 0}, {true, 1, 8}, {false, 9, 0}, {true, 9, 8}}));
}

TEST(MediaStrokeGlyph, ScalesAndPlacesPointsAndEndsSafely) {
    struct Case {
        const char* name;
        std::string glyph;
        float x, y, sx, sy;
        std::vector<Step> expected;
    };
    const Case cases[] = {
        {"origin and scale", "APIX\n", 100, 50, 2, 3, {{false, 102, 50}, {true, 118, 74}}},
        {"letters below P and @ go below and left of the origin", "@OHM\n", 0, 0, 1, 1,
         {{false, 0, -1}, {true, 8, -3}}},
        {"an odd letter at the end is ignored", "APIXB\n", 0, 0, 1, 1, {{false, 1, 0}, {true, 9, 8}}},
        {"a pen-up mark at the end moves nowhere", "APIX  \n", 0, 0, 1, 1,
         {{false, 1, 0}, {true, 9, 8}}},
        {"a pen-up mark's second letter is ignored", "APIX.ZBQCR\n", 0, 0, 1, 1,
         {{false, 1, 0}, {true, 9, 8}, {false, 2, 1}, {true, 3, 2}}},
        {"one pair only moves", "CS\n", 0, 0, 1, 1, {{false, 3, 3}}},
        {"one letter draws nothing", "A\n", 0, 0, 1, 1, {}},
        {"an empty line draws nothing", "\n", 0, 0, 1, 1, {}},
        {"an entry without a line draws nothing", "", 0, 0, 1, 1, {}},
        {"a mirrored scale makes every pair right of @ a pen-up mark", "APIXBQ\n", 0, 0, -1, 1,
         {{false, -1, 0}, {false, -2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Walk(c.glyph, c.x, c.y, c.sx, c.sy), c.expected);
    }
}

TEST(MediaStrokeFontFile, PutsLineKAtCodeK) {
    const Glyphs g("\nAPIX\r\nBQ\n\nCRDS");
    EXPECT_EQ(g[1], "\n");
    EXPECT_EQ(g[2], "APIX\n");  // the carriage return of a CR LF line end is dropped
    EXPECT_EQ(g[3], "BQ\n");
    EXPECT_EQ(g[4], "\n");
    EXPECT_EQ(g[5], "CRDS\n");  // the last line keeps its last letter without a newline
    EXPECT_EQ(g[6], "");
    EXPECT_EQ(g[255], "");
}

TEST(MediaStrokeFontFile, CutsLongLinesAndIgnoresLinesPast255) {
    std::string file;
    for (int k = 1; k <= 300; ++k) file += (k == 7 ? std::string(100, 'A') : "BQ" + std::to_string(k)) + "\n";
    const Glyphs g(file);
    EXPECT_EQ(g[7], std::string(38, 'A') + "\n");  // cut at 38 letters; the rest is dropped
    EXPECT_EQ(g[8], "BQ8\n");                      // and does not spill into the next glyph
    EXPECT_EQ(g[255], "BQ255\n");
    for (int k = 1; k <= 255; ++k) {
        SCOPED_TRACE(k);
        EXPECT_LE(g[k].size(), 39u);
    }
}

TEST(MediaStrokeFontFile, OurFontHasEveryPrintableGlyphWithinTheLimits) {
    const std::string path = std::string(BRIXELFALL_SOURCE_DIR) + "/resources/Tavs1.f";
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    const Glyphs g(text);
    for (int code = 1; code <= 32; ++code) EXPECT_EQ(g[code], "\n") << code;
    for (int code = 33; code <= 126; ++code) {
        SCOPED_TRACE(code);
        const std::vector<Step> steps = Walk(g[code]);
        ASSERT_GE(steps.size(), 2u);
        int lines = 0;
        for (const Step& s : steps) {
            lines += s.draw;
            EXPECT_GE(s.x, 0);
            EXPECT_LE(s.x, 7);
            EXPECT_GE(s.y, -3);
            EXPECT_LE(s.y, 9);
        }
        EXPECT_GE(lines, 1);
    }
    // Its own lines are never cut: no line of the file is longer than 38.
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        EXPECT_LE(nl - start, 38u);
}

}  // namespace
