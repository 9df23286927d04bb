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
//  - A BMP file is untrusted: the platform layer checks
//    it whole before anything is made, and the pixels are then decoded
//    straight into the picture's bitmap. A file it refuses as short or
//    damaged (impossible sizes, more than 256 colours, a run-length stream
//    that leaves the image) ends like a short read, with "Out of memory for
//    writing bitmap" and status -1; a kind it does not read (another bit
//    count, JPEG or PNG compression, an unknown header) ends with "Could not
//    read bitmap: its compression or bit depth is not supported" and status
//    -1. The reader reads no more of a file than its header can use.
//  - A saved file's pixel data is exactly its padded rows. A write or a
//    close that fails (a full disk) ends with "Out of memory for writing
//    bitmap", as a short write does; so does saving a freed picture.
//  - LoadPictureFile with a name longer than PictureFileName holds fails as
//    a file that cannot be opened, rather than opening a shortened name.
//
// Depends on: qrv.h (WorldToScreen, ShowError, the back buffer), the
// platform layer, which reads BMP files (BitmapFromBmpBytes).
// Does not: scale or turn pictures (a transformation moves the point only).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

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
constexpr const char* BitmapKindUnsupported =
    "Could not read bitmap: its compression or bit depth is not supported";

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

// Reads the BMP file PictureFileName names into `picture`: the file's bytes
// (no more than its header can use), checked and described by the codec,
// then decoded straight into the picture's bitmap, so the image is held once.
void ReadPictureFile(Picture& picture) {
    std::FILE* file = std::fopen(PictureFileName, "rb");
    if (file == nullptr) ShowError(OpenReadFailed, -1);

    std::vector<std::uint8_t> bytes;
    try {
        // The headers first; they bound how much of the file is worth reading.
        bytes.resize(plat::BmpHeadSize);
        const std::size_t head = std::fread(bytes.data(), 1, bytes.size(), file);
        bytes.resize(head);
        std::uint64_t wanted = plat::BmpBytesUsed(bytes.data(), bytes.size());
        if (std::fseek(file, 0, SEEK_END) != 0) FailWithFile(file, BitmapIoFailed);
        const long length = std::ftell(file);
        if (length < 0 || std::fseek(file, long(head), SEEK_SET) != 0) FailWithFile(file, BitmapIoFailed);
        wanted = std::min<std::uint64_t>(wanted, std::uint64_t(length));
        if (wanted > head) {
            bytes.resize(std::size_t(wanted));
            if (std::fread(bytes.data() + head, 1, bytes.size() - head, file) != bytes.size() - head)
                FailWithFile(file, BitmapIoFailed);
        }
    } catch (const std::bad_alloc&) {
        FailWithFile(file, BitmapIoFailed);
    }
    plat::BmpRead why = plat::BmpRead::Ok;
    plat::Bitmap* bitmap = plat::BitmapFromBmpBytes(bytes.data(), bytes.size(), &why);
    if (why == plat::BmpRead::Unsupported) FailWithFile(file, BitmapKindUnsupported);
    if (bitmap == nullptr) FailWithFile(file, BitmapIoFailed);
    std::fclose(file);

    const plat::BitmapDims dims = plat::GetBitmapDims(bitmap);
    picture.context = plat::CreateCompatibleDc(BackDc);
    picture.bitmap = bitmap;
    picture.width = dims.width;
    picture.height = dims.height;
    plat::SelectBitmap(picture.context, bitmap);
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
    if (width <= plat::BmpMaxSide && height <= plat::BmpMaxSide)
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
        plat::BmpRowBytes(dims.width, bitCount) * std::uint64_t(std::max(dims.height, 0));
    info.header.sizeImage = std::uint32_t(imageSize);
    std::vector<std::uint8_t> fileBytes;
    try {
        std::vector<std::uint8_t> pixels(std::size_t(imageSize), 0);
        const int lines = plat::GetDibBits(picture.context, picture.bitmap, 0, dims.height,
                                           pixels.data(), pixels.size(), info);
        if (lines != dims.height) fail();
        fileBytes = plat::BmpFileBytes(info, colours, pixels.data(), pixels.size());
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
    const std::size_t length = std::strlen(fileName);
    if (length >= sizeof PictureFileName) ShowError(OpenReadFailed, -1);
    // The name may be PictureFileName itself (reloading the last file) or lie
    // inside it: memmove copies overlapping bytes correctly.
    std::memmove(PictureFileName, fileName, length + 1);
    ReadPictureFile(picture);
}

void OpenPictureFile(Picture& picture) {
    ResetPictureFileDialog(OpenFlags);
    plat::GetOpenFileName(PictureFileDialog);  // a cancelled dialog keeps the last name
    ReadPictureFile(picture);
}
