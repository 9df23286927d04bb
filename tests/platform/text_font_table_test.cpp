// The fixed font table of builds without fontconfig names, for every family
// and style, the very file fontconfig picks here, so text has the same pixels
// in the browser as on the desktop.
#include "raster/fontface.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using plat::raster::FaceFile;
using plat::raster::FindFaceFile;
using plat::raster::FontTableLookUp;
using plat::raster::kFontTable;
using plat::raster::kFontTableSize;

TEST(FontTable, EveryRowIsWhatFontconfigPicks) {
    for (std::size_t i = 0; i < kFontTableSize; ++i) {
        const auto& row = kFontTable[i];
        // The default row stands for any family fontconfig does not know.
        std::string family = *row.family ? row.family : "Brixelfall Unknown Family";
        FaceFile f;
        ASSERT_TRUE(FindFaceFile(family, row.bold, row.italic, f)) << family;
        EXPECT_EQ(std::filesystem::path(f.file).filename().string(), row.file)
            << family << (row.bold ? " bold" : "") << (row.italic ? " italic" : "");
        EXPECT_EQ(f.bold, row.bold) << row.file;
        EXPECT_EQ(f.italic, row.italic) << row.file;
    }
}

TEST(FontTable, LookUpIgnoresCaseAndFallsBackToTheDefaultFace) {
    EXPECT_STREQ(FontTableLookUp("liberation sans", true, false).file, "LiberationSans-Bold.ttf");
    EXPECT_STREQ(FontTableLookUp("DEJAVU SANS MONO", false, true).file, "DejaVuSansMono-Oblique.ttf");
    EXPECT_STREQ(FontTableLookUp("No Such Face", false, false).file, "DejaVuSans.ttf");
    EXPECT_STREQ(FontTableLookUp("", true, true).file, "DejaVuSans-BoldOblique.ttf");
}

}  // namespace
