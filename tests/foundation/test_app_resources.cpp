// The compiled application resource file: the tick texts read back as eighths after an
// integer part, as the mixed fraction formats need.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/prices.h"
#include "platform/files.h"
#include "platform/resources.h"

TEST(AppResources, TickTextsOneToSevenAreEighths) {
    // The suite runs from <build>/tests; the resource file is built into <build>/bin.
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    std::string build =
        bin ? bin : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
    int16_t app = KWOpenResForkFile(build + "/bin/Orravel.rsrc", fsRdPerm);
    ASSERT_GT(app, 0) << ResError();
    for (int16_t k = 1; k <= 24; ++k) {
        Str255 item;
        GetIndString(item, 133, k);
        EXPECT_GT(item[0], 0) << k;
        if (k > 7) continue;
        Str255 price = {1, '5'};
        std::memcpy(price + 2, item + 1, item[0]);
        price[0] = uint8_t(1 + item[0]);
        float value = 0;
        StringToFloat(price, &value);
        EXPECT_FLOAT_EQ(value, 5.0f + k / 8.0f) << k;
    }
    Str255 save;
    GetIndString(save, 128, 1);
    EXPECT_GT(save[0], 0);
    CloseResFile(app);
}
