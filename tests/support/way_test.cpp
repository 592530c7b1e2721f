// The shortest way round the mines that the monkeys follow and the end-to-end scripts walk: its length, that each
// stride is one arrow to the next cell, that no cell before its end holds a mine, and where it ends.
#include "support/way.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace trempal::testing {
namespace {

struct WayCase {
    const char* what;
    int from;
    std::vector<int> targets;
    std::vector<std::int16_t> mines;
    int strides;  // 0: no way
    std::vector<Stride> exactly = {};  // where one way alone is right
};

TEST(ShortestWay, GoesRoundTheMinesAsShortAsThereIsAndEndsOnATarget)
{
    const WayCase cases[] = {
        {"an empty field, start to exit", 1, {49}, {}, 12},
        {"the start walled in", 1, {49}, {2, 8}, 0},
        {"the exit walled in", 1, {49}, {42, 48}, 0},
        {"round a corner of mines", 1, {3}, {2, 9}, 6},
        {"onto a mine, which may end it", 1, {9}, {9}, 2, {{2, 2}, {3, 9}}},
        {"to the nearest of the mines", 1, {30, 9, 17}, {30, 9, 17}, 2, {{2, 2}, {3, 9}}},
        {"from a mine under the start", 1, {49}, {1}, 12},
        {"never ending where it starts", 1, {1, 3}, {}, 2, {{2, 2}, {2, 3}}},
        {"never back to where it starts, even to a mine there", 1, {1}, {1}, 0},
        {"no arrow wraps round to the next row", 7, {8}, {}, 7},
        {"down the right edge", 7, {14}, {}, 1, {{3, 14}}},
        {"no mine of value 0 or beyond the field in the way", 1, {2}, {0, 50, -3}, 1, {{2, 2}}},
        {"from no cell at all", 0, {49}, {}, 0},
    };
    for (const WayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Stride> way = shortestWay(c.from, c.targets, c.mines);
        ASSERT_EQ(static_cast<int>(way.size()), c.strides);
        if (!c.exactly.empty()) {
            EXPECT_EQ(way, c.exactly);
        }
        int at = c.from;
        for (std::size_t i = 0; i < way.size(); ++i) {
            EXPECT_EQ(cellBeyond(at, way[i].arrow), way[i].cell) << "stride " << i;
            at = way[i].cell;
            const bool mined = std::find(c.mines.begin(), c.mines.end(), at) != c.mines.end();
            EXPECT_TRUE(i + 1 == way.size() || !mined) << "stride " << i << " lands on a mine before the end";
        }
        if (!way.empty()) {
            EXPECT_NE(std::find(c.targets.begin(), c.targets.end(), at), c.targets.end());
        }
    }
}

}  // namespace
}  // namespace trempal::testing
