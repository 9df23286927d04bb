// The table of backends: names found by PLAT_BACKEND, an unknown name an
// error, and a layer used before any start an error rather than a backend of
// its own choosing.
#include "headless_env.h"

#include <set>

using namespace plat;

TEST(CoreBackends, TheTableHasUniqueNamesWithTheDefaultFirstAndHeadless) {
    ASSERT_GE(Backends().size(), 2u);
    EXPECT_STREQ(DefaultBackendName(), Backends()[0].name);
    EXPECT_STRNE(DefaultBackendName(), "headless");
    std::set<std::string> names;
    for (const BackendEntry& b : Backends()) {
        EXPECT_TRUE(names.insert(b.name).second) << b.name;
        EXPECT_NE(b.make, nullptr) << b.name;
    }
    EXPECT_EQ(names.count("headless"), 1u);
    EXPECT_EQ(Settings().backend, DefaultBackendName());
}

TEST(CoreBackends, MakeBackendStartsTheOneNamedAndRefusesAnUnknownName) {
    Settings s;
    s.backend = "headless";
    std::string error;
    EXPECT_NE(MakeBackend(s, &error), nullptr) << error;
    s.backend = "gdi\n";
    EXPECT_EQ(MakeBackend(s, &error), nullptr);
    EXPECT_EQ(error.rfind("PLAT_BACKEND: 'gdi\\n' is not a backend (", 0), 0u) << error;
}

TEST(CoreBackendsDeathTest, TheLayerUsedBeforeItsStartEndsWithStatus2) {
    EXPECT_EXIT(GetTickCount(), ::testing::ExitedWithCode(2), "used before it was started");
}
