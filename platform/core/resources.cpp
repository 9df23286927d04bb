// resources.cpp - the resource table of an instance: find, and load as a
// bitmap, an icon or a menu.
//
// Resource bitmaps and icon images are BMP files, read by bmp_codec with the
// rules below: the "BM" mark and one plane required, sizes up to the device's
// bitmap limits, a colour table longer than 256 entries read up to 256.
//
// Depends on: bmp_codec (Inspect, Decode), raster's CreateBitmapFromLayout,
// menu.cpp's ParseMenu.
#include "core.h"

#include "bmp/bmp_codec.h"

#include <cstdio>
#include <cstring>

namespace plat {
namespace {

struct ResourceState {
    Icon* stockApplication = nullptr;
};
ResourceState& State() {
    static ResourceState* s = new ResourceState;
    return *s;
}

bmp::Options ResourceRules(bool keepAlpha) {
    bmp::Options o;
    o.requireMark = true;
    o.requireOnePlane = true;
    o.maxSide = 1 << 16;
    o.maxPixels = std::int64_t(1) << 28;
    o.maxTableEntries = std::uint64_t(1) << 24;
    o.clampLargeTable = true;
    o.keepAlpha = keepAlpha;
    return o;
}

}  // namespace

Bitmap* BitmapFromBmpFile(const unsigned char* data, std::size_t size) {
    bmp::Layout layout;
    if (bmp::Inspect(data, size, ResourceRules(false), layout) != bmp::Status::Ok) return nullptr;
    return CreateBitmapFromLayout(layout, data + layout.pixelsAt, size - layout.pixelsAt);
}

const unsigned char* FindResource(Instance* instance, ResourceType type, int id, std::size_t* size) {
    if (!instance) instance = MainInstance();
    if (size) *size = 0;
    if (!instance || !instance->table.entries) return nullptr;
    for (std::size_t i = 0; i < instance->table.count; ++i) {
        const ResourceEntry& e = instance->table.entries[i];
        if (e.type == type && int(e.id) == id) {
            if (size) *size = e.size;
            return e.data;
        }
    }
    return nullptr;
}

Bitmap* LoadBitmapResource(Instance* instance, int id) {
    std::size_t size = 0;
    const unsigned char* data = FindResource(instance, ResourceType::Bitmap, id, &size);
    return data ? BitmapFromBmpFile(data, size) : nullptr;
}

Icon* LoadIconResource(Instance* instance, int id) {
    std::size_t size = 0;
    const unsigned char* data = FindResource(instance, ResourceType::Icon, id, &size);
    if (!data) return nullptr;
    auto* icon = new Icon;
    // Images stored back to back, each a whole file with its alpha.
    std::size_t pos = 0;
    bmp::Layout layout;
    while (pos < size && bmp::Inspect(data + pos, size - pos, ResourceRules(true), layout) == bmp::Status::Ok &&
           layout.fileSize > 0) {
        Icon::Image image{layout.width, layout.height, {}};
        image.argb.resize(std::size_t(layout.width) * std::size_t(layout.height));
        bmp::Decode(layout, data + pos + layout.pixelsAt, image.argb.data());
        icon->images.push_back(std::move(image));
        pos += layout.fileSize;
    }
    if (icon->images.empty()) {
        delete icon;
        return nullptr;
    }
    return icon;
}

Icon* LoadStockIcon(StockIcon) {
    if (!State().stockApplication) {
        // A plain window symbol of our own: a blue title bar over a white pane.
        auto* icon = new Icon;
        icon->stock = true;
        Icon::Image im;
        im.width = im.height = 32;
        im.argb.assign(32 * 32, 0);
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x) {
                bool edge = x == 2 || x == 29 || y == 2 || y == 29;
                im.argb[std::size_t(y * 32 + x)] = edge ? 0xFF000000u : y < 9 ? 0xFF2050C0u : 0xFFFFFFFFu;
            }
        icon->images.push_back(std::move(im));
        State().stockApplication = icon;
    }
    return State().stockApplication;
}

Menu* LoadMenuResource(Instance* instance, int id) {
    std::size_t size = 0;
    const unsigned char* data = FindResource(instance, ResourceType::Menu, id, &size);
    if (!data) return nullptr;
    std::string error;
    Menu* m = ParseMenu(reinterpret_cast<const char*>(data), size, &error);
    if (!m) std::fprintf(stderr, "menu resource %d: %s\n", id, error.c_str());
    return m;
}

void DestroyMenu(Menu* menu) {
    if (!menu) return;
    for (auto& item : menu->items) DestroyMenu(item.popup);
    delete menu;
}

}  // namespace plat
