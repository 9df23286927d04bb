// picture.cpp - pictures: bitmaps kept in memory device contexts of their
// own, made from the program's bitmap resources, from a rectangle of the back
// buffer or from BMP files, drawn into the back buffer at world points, and
// written to BMP files.
//
// Also holds the state of the file operations: PictureFileName (the path of
// the last save or load, kept between calls) and PictureFileDialog.
//
// Choices made here:
//  - LoadPicture of a missing resource leaves an empty picture (no bitmap,
//    0 x 0) that draws nothing; nothing is reported.
//  - FreePicture deletes the bitmap with the context and empties the record:
//    a freed picture is never drawn again, and freeing it twice does nothing.
//  - A BMP file is untrusted: bmpfile.cpp checks and decodes it, and every
//    file it refuses (short data, impossible sizes, unsupported bit counts,
//    compression, more than 256 colours) ends like a short read, with "Out
//    of memory for writing bitmap" and status -1. The reader reads no more of
//    a file than its header can use.
//  - A saved file's pixel data is exactly its padded rows. A write or a
//    close that fails (a full disk) ends with "Out of memory for writing
//    bitmap", as a short write does; so does saving a freed picture.
//  - LoadPictureFile with a name longer than PictureFileName holds fails as
//    a file that cannot be opened, rather than opening a shortened name.
//
// Depends on: qrv.h (WorldToScreen, ShowError, the back buffer), bmpfile.h,
// the platform layer.
// Does not: scale or turn pictures (a transformation moves the point only).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "bmpfile.h"
#include "qrv.h"

char PictureFileName[260] = {};
plat::FileDialog PictureFileDialog;

namespace {

int ClampToInt(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

constexpr const char* OpenReadFailed = "Could not open file for reading bitmap";
constexpr const char* OpenWriteFailed = "Could not open file for saving bitmap";
constexpr const char* BitmapIoFailed = "Out of memory for writing bitmap";
constexpr const char* CopyFailed = "Copypicture Error- no memory left";

constexpr std::uint32_t SaveFlags = plat::FileOverwritePrompt;                      // 0x0002
constexpr std::uint32_t OpenFlags = plat::FileCreatePrompt | plat::FileHideReadOnly;  // 0x2004

void ResetPictureFileDialog(std::uint32_t flags) {
    PictureFileDialog = plat::FileDialog{};
    PictureFileDialog.owner = MainWindow;
    PictureFileDialog.filterDescription = "Bitmap Files (*.BMP)";
    PictureFileDialog.filterPattern = "*.bmp";
    PictureFileDialog.file = PictureFileName;
    PictureFileDialog.fileCapacity = sizeof PictureFileName;
    PictureFileDialog.defaultExtension = "bmp";
    PictureFileDialog.flags = flags;
}

[[noreturn]] void FailWithFile(std::FILE* file, const char* text) {
    if (file != nullptr) std::fclose(file);
    ShowError(text, -1);
}

// The same for a file being replaced: the old one stays as it was.
[[noreturn]] void FailWithReplacement(plat::FileReplacement* file, const char* text) {
    plat::AbandonFileReplacement(file);
    ShowError(text, -1);
}

// Reads the BMP file PictureFileName names into `picture`.
void ReadPictureFile(Picture& picture) {
    std::FILE* file = std::fopen(PictureFileName, "rb");
    if (file == nullptr) ShowError(OpenReadFailed, -1);

    std::vector<std::uint8_t> bytes;
    bmpfile::Image image;
    try {
        // The headers first; they bound how much of the file is worth reading.
        bytes.resize(bmpfile::FileHeaderSize + bmpfile::InfoHeaderSize);
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            FailWithFile(file, BitmapIoFailed);
        std::uint64_t wanted = bmpfile::FileBytesUsed(bytes.data(), bytes.size());
        if (std::fseek(file, 0, SEEK_END) != 0) FailWithFile(file, BitmapIoFailed);
        const long length = std::ftell(file);
        if (length < 0 || std::fseek(file, long(bytes.size()), SEEK_SET) != 0)
            FailWithFile(file, BitmapIoFailed);
        wanted = std::min<std::uint64_t>(wanted, std::uint64_t(length));
        const std::size_t have = bytes.size();
        if (wanted > have) {
            bytes.resize(std::size_t(wanted));
            if (std::fread(bytes.data() + have, 1, bytes.size() - have, file) != bytes.size() - have)
                FailWithFile(file, BitmapIoFailed);
        }
        if (bmpfile::ReadBmp(bytes.data(), bytes.size(), image) != bmpfile::Status::Ok)
            FailWithFile(file, BitmapIoFailed);
    } catch (const std::bad_alloc&) {
        FailWithFile(file, BitmapIoFailed);
    }
    bytes = {};

    // Hand the pixels to the device as 32-bit rows, bottom row first.
    plat::BitmapInfo info;
    info.header.width = image.width;
    info.header.height = image.height;
    info.header.planes = 1;
    info.header.bitCount = 32;
    info.header.compression = 0;
    const std::size_t width = std::size_t(image.width);
    const std::size_t height = std::size_t(image.height);
    info.header.sizeImage = std::uint32_t(width * height * 4);
    plat::Bitmap* bitmap = nullptr;
    try {
        std::vector<std::uint32_t> rows(width * height);
        for (std::size_t y = 0; y < height; ++y)
            std::memcpy(&rows[y * width], &image.pixels[(height - 1 - y) * width], width * 4);
        image.pixels = {};
        bitmap = plat::CreateDibBitmap(BackDc, info, 0, rows.data(), rows.size() * 4);
    } catch (const std::bad_alloc&) {
        FailWithFile(file, BitmapIoFailed);
    }
    if (bitmap == nullptr) FailWithFile(file, BitmapIoFailed);

    picture.context = plat::CreateCompatibleDc(BackDc);
    picture.bitmap = bitmap;
    picture.width = image.width;
    picture.height = image.height;
    plat::SelectBitmap(picture.context, bitmap);
    std::fclose(file);
}

}  // namespace

void LoadPicture(Picture& picture, unsigned int resource) {
    plat::Instance* instance = MainWindow != nullptr ? plat::GetWindowInstance(MainWindow) : nullptr;
    if (instance == nullptr) instance = plat::MainInstance();
    picture.bitmap = plat::LoadBitmapResource(instance, int(resource & 0xFFFF));
    picture.context = plat::CreateCompatibleDc(ScreenDc);
    picture.width = 0;
    picture.height = 0;
    if (picture.bitmap != nullptr) {
        plat::SelectBitmap(picture.context, picture.bitmap);
        const plat::BitmapDims dims = plat::GetBitmapDims(picture.bitmap);
        picture.width = dims.width;
        picture.height = dims.height;
    }
}

void DrawPicture(float x, float y, const Picture& picture) {
    if (picture.context == nullptr || picture.bitmap == nullptr) return;  // freed or empty
    int dx = 0, dy = 0;
    WorldToScreen(x, y, dx, dy);
    plat::BitBlt(BackDc, dx, dy, picture.width, picture.height, picture.context, 0, 0,
                 plat::RopSrcCopy);
    const plat::Rect area{dx, dy, ClampToInt(std::int64_t(dx) + picture.width),
                          ClampToInt(std::int64_t(dy) + picture.height)};
    plat::InvalidateRect(MainWindow, &area, false);
    plat::UpdateWindow(MainWindow);
}

void FreePicture(Picture& picture) {
    if (picture.context != nullptr) plat::DeleteDc(picture.context);
    if (picture.bitmap != nullptr) plat::DeleteBitmap(picture.bitmap);
    picture = Picture{};
}

int CopyPicture(float x1, float y1, float x2, float y2, Picture& picture) {
    int dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
    WorldToScreen(x1, y1, dx1, dy1);
    WorldToScreen(x2, y2, dx2, dy2);
    // In 64 bits: mapped points may lie anywhere in the int range.
    const std::int64_t width = (dx2 > dx1 ? std::int64_t(dx2) - dx1 : std::int64_t(dx1) - dx2) + 1;
    const std::int64_t height = (dy2 > dy1 ? std::int64_t(dy2) - dy1 : std::int64_t(dy1) - dy2) + 1;
    plat::Bitmap* bitmap = nullptr;
    if (width <= bmpfile::MaxDimension && height <= bmpfile::MaxDimension)
        bitmap = plat::CreateCompatibleBitmap(BackDc, int(width), int(height));
    if (bitmap == nullptr) ShowError(CopyFailed, 0);
    picture.context = plat::CreateCompatibleDc(BackDc);
    picture.bitmap = bitmap;
    picture.width = int(width);
    picture.height = int(height);
    plat::SelectBitmap(picture.context, bitmap);
    plat::BitBlt(picture.context, 0, 0, picture.width, picture.height, BackDc, dx1, dy1,
                 plat::RopSrcCopy);
    return 1;
}

void SavePicture(const Picture& picture) {
    ResetPictureFileDialog(SaveFlags);
    plat::GetSaveFileName(PictureFileDialog);  // a cancelled dialog keeps the last name

    // The file is replaced whole: until the new one is complete on the disk
    // an existing file keeps its content, also when the writing fails.
    plat::FileReplacement* file = plat::BeginFileReplacement(PictureFileName, nullptr);
    if (file == nullptr) ShowError(OpenWriteFailed, -1);
    auto fail = [file] { FailWithReplacement(file, BitmapIoFailed); };
    if (picture.bitmap == nullptr) fail();

    // The file's bit count follows the bitmap's: up to 8 bits with a table of
    // 2, 16 or 256 colours, above that the bitmap's own depth without one.
    const plat::BitmapDims dims = plat::GetBitmapDims(picture.bitmap);
    const int depth = dims.planes * dims.bitsPixel;
    int bitCount = dims.bitsPixel;
    std::size_t colours = 0;
    if (depth <= 1) {
        bitCount = 1;
        colours = 2;
    } else if (depth <= 4) {
        bitCount = 4;
        colours = 16;
    } else if (depth <= 8) {
        bitCount = 8;
        colours = 256;
    }

    plat::BitmapInfo info;
    info.header.width = dims.width;
    info.header.height = dims.height;
    info.header.planes = 1;
    info.header.bitCount = std::uint16_t(bitCount);
    info.header.compression = 0;
    const std::uint64_t imageSize =
        bmpfile::RowBytes(dims.width, bitCount) * std::uint64_t(std::max(dims.height, 0));
    info.header.sizeImage = std::uint32_t(imageSize);
    std::vector<std::uint8_t> fileBytes;
    try {
        std::vector<std::uint8_t> pixels(std::size_t(imageSize), 0);
        const int lines = plat::GetDibBits(picture.context, picture.bitmap, 0, dims.height,
                                           pixels.data(), pixels.size(), info);
        if (lines != dims.height) fail();
        std::uint8_t table[bmpfile::MaxColours * 4] = {};
        for (std::size_t i = 0; i < colours; ++i) {
            table[4 * i] = info.colours[i].blue;
            table[4 * i + 1] = info.colours[i].green;
            table[4 * i + 2] = info.colours[i].red;
        }
        fileBytes = bmpfile::WriteBmp(dims.width, dims.height, bitCount, table, colours,
                                       pixels.data(), pixels.size());
    } catch (const std::bad_alloc&) {
        fail();
    }
    if (!plat::FinishFileReplacement(file, fileBytes.data(), fileBytes.size(), nullptr))
        ShowError(BitmapIoFailed, -1);
}

void LoadPictureFile(Picture& picture, const char* fileName) {
    ResetPictureFileDialog(OpenFlags);
    if (fileName == nullptr) fileName = "";
    // A name that does not fit is not cut to some other file's name.
    if (std::strlen(fileName) >= sizeof PictureFileName) ShowError(OpenReadFailed, -1);
    std::snprintf(PictureFileName, sizeof PictureFileName, "%s", fileName);
    ReadPictureFile(picture);
}

void OpenPictureFile(Picture& picture) {
    ResetPictureFileDialog(OpenFlags);
    plat::GetOpenFileName(PictureFileDialog);  // a cancelled dialog keeps the last name
    ReadPictureFile(picture);
}
