// The default extension of the file dialogs: one rule for every desktop.
#include "desktop.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(CoreDefaultExtension, IsAddedOnlyToALastComponentWithoutOne) {
    struct Case {
        const char* path;
        const char* ext;
        const char* expect;
    } cases[] = {
        {"picture", "bmp", "picture.bmp"},
        {"/tmp/picture", "bmp", "/tmp/picture.bmp"},
        {"/tmp/picture.png", "bmp", "/tmp/picture.png"},  // an extension of its own
        {"/tmp/old.d/picture", "bmp", "/tmp/old.d/picture.bmp"},  // a dot in a folder's name is not one
        {"/tmp/", "bmp", "/tmp/"},                          // no name at all
        {"", "bmp", ""},
        {"picture", "", "picture"},
        {"picture", nullptr, "picture"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.ext), c.expect) << c.path;
}
