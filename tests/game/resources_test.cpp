// resources_test.cpp - the program's compiled-in resources: the table holds
// exactly the bitmaps, waves, menu and icon the game loads, each in the
// format the platform reads, at the sizes the screen layout and the sound
// cues rely on.
#include "bmp_image.h"
#include "brixelfall_resources.h"
#include "backend.h"
#include "objects.h"
#include "controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::ResourceType;

std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

struct Bytes {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

Bytes Find(ResourceType type, int id) {
    Bytes b;
    int found = 0;
    for (std::size_t i = 0; i < BrixelfallResources.count; ++i) {
        const plat::ResourceEntry& e = BrixelfallResources.entries[i];
        if (e.type == type && e.id == id) {
            b = {e.data, e.size};
            ++found;
        }
    }
    EXPECT_LE(found, 1) << "resource " << id << " appears more than once";
    return b;
}

// ---------------------------------------------------------------- the table

struct BitmapCase {
    int id, width, height;
};
const BitmapCase kBitmaps[] = {
    {112, 634, 448}, {114, 20, 20},  {115, 182, 40}, {116, 20, 20},  {117, 182, 40},
    {118, 182, 40},  {119, 167, 45}, {120, 182, 40}, {121, 167, 45}, {122, 182, 40},
    {124, 182, 40},  {135, 195, 65}, {136, 634, 448},
};

struct WaveCase {
    int id, rate, bits;
    std::uint32_t dataBytes;
    std::size_t fileBytes;
    bool factAndList;
};
const WaveCase kWaves[] = {
    {102, 11025, 8, 15316, 15360, false},
    {103, 11025, 16, 25536, 25580, false},
    {126, 22050, 16, 65408, 65452, false},
    {128, 22050, 16, 65408, 65452, false},
    {134, 11111, 8, 2305, 2438, true},
};

TEST(ResourceTable, HoldsExactlyTheGamesResourcesOnceEach) {
    std::set<std::pair<int, int>> expected = {{int(ResourceType::Menu), 111}, {int(ResourceType::Icon), 104},
                                              {int(ResourceType::ControllerMap), 1},
                                              {int(ResourceType::ScreenLayout), 1}};
    for (const BitmapCase& b : kBitmaps) expected.insert({int(ResourceType::Bitmap), b.id});
    for (const WaveCase& w : kWaves) expected.insert({int(ResourceType::Wave), w.id});

    std::set<std::pair<int, int>> actual;
    for (std::size_t i = 0; i < BrixelfallResources.count; ++i) {
        const plat::ResourceEntry& e = BrixelfallResources.entries[i];
        EXPECT_TRUE(actual.insert({int(e.type), e.id}).second) << "duplicate resource " << e.id;
        EXPECT_NE(e.data, nullptr);
        EXPECT_GT(e.size, 0u);
    }
    EXPECT_EQ(actual, expected);
}

TEST(ResourceTable, FindResourceOfAnInstanceReturnsTheEmbeddedBytes) {
    plat::Instance instance{BrixelfallResources};
    std::size_t size = 0;
    const unsigned char* data = plat::FindResource(&instance, ResourceType::Bitmap, 112, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, Find(ResourceType::Bitmap, 112).size);
    // The same number under another type is another resource.
    EXPECT_EQ(plat::FindResource(&instance, ResourceType::Wave, 112, &size), nullptr);
}

// ---------------------------------------------------------------- bitmaps

class BitmapResource : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapResource, IsA24BitBottomUpBmpOfItsSize) {
    const BitmapCase c = GetParam();
    const Bytes b = Find(ResourceType::Bitmap, c.id);
    ASSERT_NE(b.data, nullptr);
    ASSERT_GE(b.size, 54u);
    const unsigned char* p = b.data;
    EXPECT_EQ(p[0], 'B');
    EXPECT_EQ(p[1], 'M');
    EXPECT_EQ(U32(p + 2), b.size) << "file size field";
    EXPECT_EQ(U32(p + 10), 54u) << "pixels right after the headers";
    EXPECT_EQ(U32(p + 14), 40u) << "40-byte information header";
    EXPECT_EQ(std::int32_t(U32(p + 18)), c.width);
    EXPECT_EQ(std::int32_t(U32(p + 22)), c.height) << "positive height: bottom-up";
    EXPECT_EQ(U16(p + 26), 1u) << "planes";
    EXPECT_EQ(U16(p + 28), 24u) << "bits per pixel";
    EXPECT_EQ(U32(p + 30), 0u) << "uncompressed";
    const std::size_t stride = (std::size_t(c.width) * 3 + 3) / 4 * 4;
    EXPECT_EQ(b.size, 54 + stride * std::size_t(c.height));

    // The platform reads it to the same picture.
    const testsupport::Image mine = testsupport::DecodeBmp(b.data, b.size);
    ASSERT_EQ(mine.width, c.width);
    std::unique_ptr<plat::Bitmap, bool (*)(plat::Bitmap*)> theirs(plat::BitmapFromBmpFile(b.data, b.size),
                                                                   plat::DeleteBitmap);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(theirs->width, c.width);
    ASSERT_EQ(theirs->height, c.height);
    EXPECT_EQ(theirs->px, mine.pixels);
}

INSTANTIATE_TEST_SUITE_P(All, BitmapResource, ::testing::ValuesIn(kBitmaps),
                         [](const auto& info) { return "Bitmap" + std::to_string(info.param.id); });

testsupport::Image Picture(int id) {
    const Bytes b = Find(ResourceType::Bitmap, id);
    return testsupport::DecodeBmp(b.data, b.size);
}

int Brightness(std::uint32_t rgb) { return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF); }

// The white openings of the backdrop (device rectangles, inclusive) where the
// game draws its cells, counters and preview.
struct Opening {
    const char* name;
    int x0, y0, x1, y1;
};
const Opening kOpenings[] = {
    {"well", 218, 1, 417, 400},       {"preview", 55, 20, 154, 119},
    {"score box", 527, 20, 606, 39},  {"level box", 527, 52, 606, 71},
    {"lines box", 527, 88, 606, 107},
};

TEST(BackdropPicture, IsWhiteExactlyInsideEveryOpeningAndFramedDarkAroundIt) {
    const testsupport::Image img = Picture(112);
    ASSERT_EQ(img.width, 634);
    for (const Opening& o : kOpenings) {
        int notWhite = 0;
        for (int y = o.y0; y <= o.y1; ++y)
            for (int x = o.x0; x <= o.x1; ++x) notWhite += img.At(x, y) != 0xFFFFFF;
        EXPECT_EQ(notWhite, 0) << o.name;
        // The ring of pixels just outside is dark, so the opening ends exactly
        // at its edge (pixels above the picture's top edge do not exist).
        int light = 0, ring = 0;
        for (int x = o.x0 - 1; x <= o.x1 + 1; ++x)
            for (int y : {o.y0 - 1, o.y1 + 1}) {
                if (!img.Contains(x, y)) continue;
                ++ring;
                light += Brightness(img.At(x, y)) > 200;
            }
        for (int y = o.y0; y <= o.y1; ++y)
            for (int x : {o.x0 - 1, o.x1 + 1}) {
                ++ring;
                light += Brightness(img.At(x, y)) > 200;
            }
        EXPECT_GT(ring, 0);
        EXPECT_EQ(light, 0) << o.name << ": the frame is not dark all round";
    }
}

TEST(CellPictures, EmptyIsPlainWhiteAndBlockIsRedWithABevel) {
    const testsupport::Image empty = Picture(116), block = Picture(114);
    ASSERT_EQ(empty.width, 20);
    for (std::uint32_t px : empty.pixels) ASSERT_EQ(px, 0xFFFFFFu);
    ASSERT_EQ(block.width, 20);
    auto red = [](std::uint32_t px) { return int(px >> 16) > 2 * int((px >> 8) & 0xFF) + 40; };
    EXPECT_TRUE(red(block.At(10, 10)));
    // Bevel: the top edge is lighter than the face, the bottom edge darker.
    EXPECT_GT(Brightness(block.At(10, 1)), Brightness(block.At(10, 10)));
    EXPECT_LT(Brightness(block.At(10, 18)), Brightness(block.At(10, 10)));
}

TEST(BannerPictures, AreLetteringOnWhite) {
    for (int id : {115, 117, 118, 119, 120, 121, 122, 124, 135}) {
        const testsupport::Image img = Picture(id);
        ASSERT_FALSE(img.Empty()) << id;
        // White corners, and a real amount of orange-to-yellow ink.
        for (auto [x, y] : {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
            EXPECT_EQ(img.At(x, y), 0xFFFFFFu) << id;
        int warm = 0, dark = 0;
        for (std::uint32_t px : img.pixels) {
            const int r = int(px >> 16), g = int((px >> 8) & 0xFF), b = int(px & 0xFF);
            warm += r > 220 && g > 80 && b < 90;
            dark += r + g + b < 150;
        }
        EXPECT_GT(warm, 150) << id << ": orange-yellow lettering";
        EXPECT_GT(dark, 40) << id << ": dark outline";
    }
}

// ---------------------------------------------------------------- waves

class WaveResource : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveResource, IsACompleteMonoPcmRiffWaveOfItsSize) {
    const WaveCase c = GetParam();
    const Bytes b = Find(ResourceType::Wave, c.id);
    ASSERT_NE(b.data, nullptr);
    ASSERT_EQ(b.size, c.fileBytes);
    const unsigned char* p = b.data;
    ASSERT_EQ(std::memcmp(p, "RIFF", 4), 0);
    EXPECT_EQ(U32(p + 4), b.size - 8);
    ASSERT_EQ(std::memcmp(p + 8, "WAVE", 4), 0);

    // Walk the chunks: their ids in order, every one inside the file, each
    // starting on an even offset, the last one ending exactly at the end.
    std::vector<std::string> ids;
    std::size_t pos = 12;
    std::uint32_t dataSize = 0, factSamples = 0;
    const unsigned char* fmt = nullptr;
    while (pos + 8 <= b.size) {
        const std::string id(reinterpret_cast<const char*>(p + pos), 4);
        const std::uint32_t len = U32(p + pos + 4);
        ASSERT_LE(pos + 8 + len, b.size) << id << " runs past the end";
        ids.push_back(id);
        if (id == "fmt ") {
            ASSERT_EQ(len, 16u);
            fmt = p + pos + 8;
        } else if (id == "data") {
            dataSize = len;
        } else if (id == "fact") {
            ASSERT_EQ(len, 4u);
            factSamples = U32(p + pos + 8);
        } else if (id == "LIST") {
            ASSERT_GE(len, 4u);
            EXPECT_EQ(std::memcmp(p + pos + 8, "INFO", 4), 0);
        }
        pos += 8 + len + (len & 1);
    }
    EXPECT_EQ(pos, b.size) << "chunks fill the file exactly";
    const std::vector<std::string> expectedIds =
        c.factAndList ? std::vector<std::string>{"fmt ", "fact", "data", "LIST"}
                      : std::vector<std::string>{"fmt ", "data"};
    EXPECT_EQ(ids, expectedIds);
    ASSERT_NE(fmt, nullptr);
    EXPECT_EQ(U16(fmt + 0), 1u) << "PCM";
    EXPECT_EQ(U16(fmt + 2), 1u) << "mono";
    EXPECT_EQ(U32(fmt + 4), std::uint32_t(c.rate));
    EXPECT_EQ(U32(fmt + 8), std::uint32_t(c.rate * c.bits / 8)) << "bytes per second";
    EXPECT_EQ(U16(fmt + 12), unsigned(c.bits / 8)) << "block align";
    EXPECT_EQ(U16(fmt + 14), unsigned(c.bits));
    EXPECT_EQ(dataSize, c.dataBytes);
    if (c.factAndList) {
        EXPECT_EQ(factSamples, c.dataBytes / (c.bits / 8)) << "fact: the number of samples";
    }

    // The platform's reader agrees.
    plat::WaveData w;
    ASSERT_TRUE(plat::ParseWave(b.data, b.size, w));
    EXPECT_EQ(w.rate, c.rate);
    EXPECT_EQ(w.bits, c.bits);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.size, c.dataBytes);
}

TEST_P(WaveResource, IsASoundThatStartsAndEndsQuietly) {
    const WaveCase c = GetParam();
    plat::WaveData w;
    const Bytes b = Find(ResourceType::Wave, c.id);
    ASSERT_TRUE(plat::ParseWave(b.data, b.size, w));
    const std::size_t n = w.size / std::size_t(c.bits / 8);
    auto sample = [&](std::size_t i) {  // -1..1
        return c.bits == 8 ? (int(w.samples[i]) - 128) / 128.0
                           : std::int16_t(U16(w.samples + 2 * i)) / 32768.0;
    };
    double peak = 0;
    for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(sample(i)));
    EXPECT_GT(peak, 0.5) << "audible";
    EXPECT_LT(peak, 1.0) << "not clipped";
    EXPECT_LT(std::abs(sample(0)), 0.05) << "no click at the start";
    EXPECT_LT(std::abs(sample(n - 1)), 0.05) << "no click at the end";
}

INSTANTIATE_TEST_SUITE_P(All, WaveResource, ::testing::ValuesIn(kWaves),
                         [](const auto& info) { return "Wave" + std::to_string(info.param.id); });

TEST(WaveResources, ThreeAndFourRowsSoundTheSameByteForByte) {
    const Bytes three = Find(ResourceType::Wave, 128), four = Find(ResourceType::Wave, 126);
    ASSERT_EQ(three.size, four.size);
    EXPECT_EQ(std::memcmp(three.data, four.data, three.size), 0);
}

// ---------------------------------------------------------------- menu

struct Item {
    std::string text;
    int id = 0;  // 0: separator or popup
    std::vector<Item> popup;
    bool separator = false;
};

std::vector<Item> ToItems(const plat::Menu& m) {
    std::vector<Item> out;
    for (const plat::MenuItem& mi : m.items) {
        Item it;
        it.text = mi.text;
        it.separator = mi.separator;
        if (mi.popup) it.popup = ToItems(*mi.popup);
        else it.id = mi.id;
        out.push_back(std::move(it));
    }
    return out;
}

void ExpectSame(const std::vector<Item>& actual, const std::vector<Item>& expected, const std::string& where) {
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string at = where + "/" + (expected[i].separator ? "(separator)" : expected[i].text);
        EXPECT_EQ(actual[i].separator, expected[i].separator) << at;
        EXPECT_EQ(actual[i].text, expected[i].text) << at;
        EXPECT_EQ(actual[i].id, expected[i].id) << at;
        ExpectSame(actual[i].popup, expected[i].popup, at);
    }
}

Item Command(const char* text, int id) { return Item{text, id, {}, false}; }
Item Popup(const char* text, std::vector<Item> items) { return Item{text, 0, std::move(items), false}; }
Item Separator() { return Item{"", 0, {}, true}; }

TEST(MenuResource, HasTheGameAndHelpMenusWithTheirCommandNumbers) {
    const Bytes b = Find(ResourceType::Menu, 111);
    ASSERT_NE(b.data, nullptr);
    std::string error;
    std::unique_ptr<plat::Menu, void (*)(plat::Menu*)> menu(
        plat::ParseMenu(reinterpret_cast<const char*>(b.data), b.size, &error), plat::DestroyMenu);
    ASSERT_NE(menu, nullptr) << error;
    const std::vector<Item> expected = {
        Popup("&Game", {Command("&View Hi-Scores", 40001), Command("&Restart Game", 40004),
                        Command("&Pause Game", 40011),
                        Popup("Difficulty", {Command("Easy", 40007), Command("Medium", 40008),
                                             Command("Hard", 40009), Command("Expert", 40010)}),
                        Popup("&Sound", {Command("Sound On", 40012), Command("Sound Off", 40006)}),
                        Separator(), Command("&Quit", 40003)}),
        Popup("&Help", {Command("About Brixelfall", 40002)}),
    };
    ExpectSame(ToItems(*menu), expected, "menu 111");
}

// ---------------------------------------------------------------- controller map

TEST(ControllerMapResource, GivesThePlayersKeysAndNoButtonQuits) {
    const Bytes b = Find(ResourceType::ControllerMap, 1);
    ASSERT_NE(b.data, nullptr);
    plat::ControllerMap map;
    std::string error;
    ASSERT_TRUE(plat::ParseControllerMap(reinterpret_cast<const char*>(b.data), b.size, map, &error)) << error;
    using plat::PadButton;
    const std::pair<PadButton, int> expected[] = {
        {PadButton::DpLeft, plat::vk::Left}, {PadButton::DpRight, plat::vk::Right},
        {PadButton::DpUp, plat::vk::Up},     {PadButton::DpDown, plat::vk::Down},
        {PadButton::A, plat::vk::Up},        {PadButton::B, plat::vk::Space},
        {PadButton::Start, plat::vk::KeyA + ('P' - 'A')},
        {PadButton::X, 0}, {PadButton::Y, 0}, {PadButton::Back, 0},
        {PadButton::LeftShoulder, 0}, {PadButton::RightShoulder, 0},
    };
    for (const auto& [button, key] : expected)
        EXPECT_EQ(map.keys[int(button)], key) << plat::PadButtonName(button);
}

// ---------------------------------------------------------------- icon

TEST(IconResource, HoldsA16A32AndA48PixelImageOnATransparentGround) {
    const Bytes b = Find(ResourceType::Icon, 104);
    ASSERT_NE(b.data, nullptr);
    // Back-to-back 32-bit BMP files that fill the resource exactly.
    std::vector<int> sizes;
    std::size_t pos = 0;
    while (pos + 54 <= b.size) {
        const unsigned char* p = b.data + pos;
        ASSERT_EQ(p[0], 'B');
        const std::uint32_t fileSize = U32(p + 2);
        const int w = int(U32(p + 18)), h = int(U32(p + 22));
        ASSERT_EQ(U16(p + 28), 32u);
        ASSERT_EQ(w, h);
        ASSERT_EQ(fileSize, 54u + 4u * std::uint32_t(w * h));
        sizes.push_back(w);
        pos += fileSize;
    }
    EXPECT_EQ(pos, b.size);
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));

    plat::Instance instance{BrixelfallResources};
    std::unique_ptr<plat::Icon> icon(plat::LoadIconResource(&instance, 104));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->images.size(), 3u);
    for (const plat::Icon::Image& im : icon->images) {
        const std::uint32_t corner = im.argb[std::size_t(im.width) * std::size_t(im.height) - 1];
        EXPECT_EQ(im.argb[std::size_t(im.width) - 1] >> 24, 0u) << im.width << ": the background shows through";
        EXPECT_EQ(corner >> 24, 0xFFu) << im.width << ": the bottom-right block is opaque";
        std::size_t opaque = 0;
        for (std::uint32_t px : im.argb) opaque += (px >> 24) == 0xFF;
        EXPECT_GT(opaque, im.argb.size() / 3) << im.width;
    }
}

}  // namespace
