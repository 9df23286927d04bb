// The resource table: lookup, bitmaps, icons, menus and wave resources.
#include "core_recorder.h"
#include "headless_env.h"
#include "objects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace plat;
using testsupport::HeadlessEnv;

namespace {

// Builds small BMP, RIFF wave and menu resources in memory and checks that the resource functions
// find and load them. The byte helpers write numbers low byte first, the file builders use them,
// and a table object owns the finished bytes together with the entries that point at them. Each
// test makes that table first and hands it to the environment, so the bytes outlive the
// environment that reads them. Truncated entries cover the failing paths.
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

// A bottom-up 32-bit BMP file whose pixels are all `argb`.
std::vector<unsigned char> Bmp32(int w, int h, std::uint32_t argb) {
    std::vector<unsigned char> b{'B', 'M'};
    std::uint32_t image = std::uint32_t(w * h * 4);
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header. A 3 by 2
    // image has 24 bytes of pixels, so its file size is 78. Rows of 32-bit pixels need no padding.
    Put32(b, 54 + image);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, std::uint32_t(w));
    Put32(b, std::uint32_t(h));
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, 0);
    Put32(b, image);
    // These four zero fields fill the info header up to its stated 40 bytes.
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    for (int i = 0; i < w * h; ++i) Put32(b, argb);
    return b;
}

std::vector<unsigned char> Wave() {
    std::vector<unsigned char> b{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for
    // the data chunk's header and 8 samples make 44.
    Put32(b, 36 + 8);
    for (char c : std::string("WAVEfmt ")) b.push_back(std::uint8_t(c));
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 22050);
    // Bytes per second equal the sample rate, as one channel of 8 bits takes one byte a sample.
    Put32(b, 22050);
    Put16(b, 1);
    Put16(b, 8);
    for (char c : std::string("data")) b.push_back(std::uint8_t(c));
    Put32(b, 8);
    for (int i = 0; i < 8; ++i) b.push_back(std::uint8_t(128 + i));
    return b;
}

const char kMenu[] = "POPUP \"&Game\"\n  MENUITEM \"&Quit\" 40003\nEND\n";

// The entries hold plain pointers into this object's own vectors, so it must stay alive and
// unchanged while they are in use. A copy's entries would still point into the original.
struct Table {
    std::vector<unsigned char> icon, bitmap, wave, brokenWave;
    std::vector<ResourceEntry> entries;
    ResourceTable table{nullptr, 0};
    Table() {
        icon = Bmp32(32, 32, 0xFF112233u);
        auto small = Bmp32(16, 16, 0x80445566u);
        // An icon resource is whole BMP files laid end to end, here 32 by 32 and then 16 by 16.
        icon.insert(icon.end(), small.begin(), small.end());
        bitmap = Bmp32(3, 2, 0x00FF0000u);
        wave = Wave();
        // Twenty bytes end right after the format chunk's header, so the format itself and the
        // samples are missing.
        brokenWave = std::vector<unsigned char>(wave.begin(), wave.begin() + 20);
        // Filled only once the vectors are complete, since adding to one could move its bytes and
        // leave the pointer stale. The menu's size leaves out the terminating zero.
        entries = {
            {ResourceType::Icon, 104, icon.data(), icon.size()},
            {ResourceType::Bitmap, 112, bitmap.data(), bitmap.size()},
            {ResourceType::Menu, 111, reinterpret_cast<const unsigned char*>(kMenu), sizeof kMenu - 1},
            {ResourceType::Wave, 102, wave.data(), wave.size()},
            {ResourceType::Wave, 103, brokenWave.data(), brokenWave.size()},
            {ResourceType::Bitmap, 104, bitmap.data(), 10},  // same number, other type; truncated
        };
        table = ResourceTable{entries.data(), entries.size()};
    }
};

TEST(CoreResources, FindLooksUpTypeAndNumber) {
    Table t;
    HeadlessEnv env("", t.table);
    std::size_t size = 0;
    EXPECT_EQ(FindResource(nullptr, ResourceType::Icon, 104, &size), t.icon.data());
    EXPECT_EQ(size, t.icon.size());
    EXPECT_EQ(FindResource(MainInstance(), ResourceType::Bitmap, 104, &size), t.bitmap.data());
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(FindResource(nullptr, ResourceType::Wave, 104, &size), nullptr);
    // A failed lookup has to set the size to 0; the 10 from the lookup before must not remain.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(FindResource(nullptr, ResourceType::Menu, 112, nullptr), nullptr);
}

TEST(CoreResources, AnIconHoldsEveryImageOfItsFiles) {
    Table t;
    HeadlessEnv env("", t.table);
    Icon* icon = LoadIconResource(nullptr, 104);
    ASSERT_NE(icon, nullptr);
    // Both files are read from the one resource, and the images keep their order.
    ASSERT_EQ(icon->images.size(), 2u);
    EXPECT_EQ(icon->images[0].width, 32);
    EXPECT_EQ(icon->images[0].argb[0], 0xFF112233u);
    EXPECT_EQ(icon->images[1].width, 16);
    EXPECT_EQ(icon->images[1].height, 16);
    EXPECT_EQ(icon->images[1].argb.back(), 0x80445566u);
    // The icon loaded from a resource belongs to the caller, while the stock icon below is not
    // deleted.
    delete icon;
    EXPECT_EQ(LoadIconResource(nullptr, 105), nullptr);
    EXPECT_NE(LoadStockIcon(StockIcon::Application), nullptr);
    EXPECT_FALSE(LoadStockIcon(StockIcon::Application)->images.empty());
}

TEST(CoreResources, BitmapsAndMenusLoadFromTheirResources) {
    Table t;
    HeadlessEnv env("", t.table);
    Bitmap* b = LoadBitmapResource(nullptr, 112);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(b->height, 2);
    DeleteBitmap(b);
    EXPECT_EQ(LoadBitmapResource(nullptr, 104), nullptr);  // truncated file
    EXPECT_EQ(LoadBitmapResource(nullptr, 999), nullptr);
    Menu* m = LoadMenuResource(nullptr, 111);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->items.size(), 1u);
    EXPECT_EQ(m->items[0].popup->items[0].id, 40003);
    DestroyMenu(m);
    EXPECT_EQ(LoadMenuResource(nullptr, 110), nullptr);
}

TEST(CoreResources, AWindowGetsItsClassMenu) {
    Table t;
    HeadlessEnv env("", t.table);
    // The menu number goes into the window class and not to CreateWindow, so the window must get
    // its menu by way of the class.
    plat::Window* w = coretest::MakeWindow(640, 500, "menu", 111);
    ASSERT_NE(w->menu, nullptr);
    EXPECT_EQ(w->menu->items[0].text, "&Game");
}

TEST(CoreResources, PlayingAWaveLogsItsNumberOrTheDefault) {
    Table t;
    HeadlessEnv env("", t.table);
    EXPECT_TRUE(PlayWaveResource(nullptr, 102));
    EXPECT_TRUE(PlayWaveResource(nullptr, 103));  // unreadable: the default sound
    EXPECT_TRUE(PlayWaveResource(MainInstance(), 999));
    auto e = env.Events();
    // The log holds one entry before the first sound, so three plays make four and the sounds
    // start at index 1.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[1], "sound 102");
    EXPECT_EQ(e[2], "sound default");
    EXPECT_EQ(e[3], "sound default");
}

}  // namespace
