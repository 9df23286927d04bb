// resources.cpp - the resource table of an instance: find, and load as a
// bitmap, an icon or a menu.
//
// Depends on: raster's BMP decoding (BitmapFromBmpFile, DecodeBmpFile for the
// icon files stored back to back), menu.cpp's ParseMenu.
#include "core.h"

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

}  // namespace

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
    std::size_t pos = 0;
    BmpImage image;
    while (pos < size && DecodeBmpFile(data + pos, size - pos, image) && image.fileSize > 0) {
        icon->images.push_back(Icon::Image{image.width, image.height, std::move(image.argb)});
        pos += image.fileSize;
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
