// The field's geometry: cell numbers, the pictures' places on a cell, and the neighbour sets with their exceptions.
#include "rules/field.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace trempal {
namespace {

using ::testing::UnorderedElementsAreArray;

// One cell with the top left corners of the player's picture and of a mine's picture on it.
struct CellPlaces {
    int cell;
    Place player, mine;
};

// Cells run seven to a row, 500 apart both ways. Cell 25 is three columns and three rows on from
// cell 1, so its player place is 1260 + 1500 and 1025 + 1500; a mine sits 60 further right and 55
// lower.
TEST(Field, CellsMapToTheirPicturePlaces)
{
    const CellPlaces cases[] = {
        {1, {1260, 1025}, {1320, 1080}},  {2, {1760, 1025}, {1820, 1080}},  {7, {4260, 1025}, {4320, 1080}},
        {8, {1260, 1525}, {1320, 1580}},  {25, {2760, 2525}, {2820, 2580}}, {43, {1260, 4025}, {1320, 4080}},
        {47, {3260, 4025}, {3320, 4080}}, {48, {3760, 4025}, {3820, 4080}}, {49, {4260, 4025}, {4320, 4080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(playerPlace(c.cell), c.player);
        EXPECT_EQ(minePlace(c.cell), c.mine);
        EXPECT_EQ(cellAt(c.player.left, c.player.top), c.cell);
    }
}

TEST(Field, EveryGridPointIsItsOwnCellAndNothingElseIsACell)
{
    for (int cell = 1; cell <= 49; ++cell)
        EXPECT_EQ(cellAt(playerPlace(cell).left, playerPlace(cell).top), cell);
    // One unit off in either direction, one whole step outside the left, right and bottom edges, a
    // point half a step between cells, and the origin.
    const Place offLattice[] = {{1261, 1025}, {1260, 1024}, {1259, 1025}, {760, 1025},
                                {4760, 1025}, {1260, 4525}, {1510, 1275}, {0, 0}};
    for (const auto& p : offLattice)
        EXPECT_EQ(cellAt(p.left, p.top), std::nullopt) << p.left << "," << p.top;
}

std::vector<int> neighbourList(int cell)
{
    std::vector<int> out;
    // A 0 marks an unused entry of the result and is dropped here.
    for (int n : neighbours(cell))
        if (n != 0)
            out.push_back(n);
    return out;
}

TEST(Field, NeighboursAreTheFourWayCellsButNeverStartOrExit)
{
    // Cell 8 lacks 1, and 42 and 48 lack 49. Cell 7 does not run on to 8 in the next row, and 0,
    // 49 and 50 have no neighbours.
    const std::pair<int, std::vector<int>> cases[] = {
        {1, {2, 8}},       {2, {3, 9}},          {7, {6, 14}},          {8, {9, 15}},  {25, {18, 24, 26, 32}},
        {42, {35, 41}},    {43, {36, 44}},       {48, {41, 47}},        {49, {}},      {14, {7, 13, 21}},
        {0, {}},           {50, {}},
    };
    for (const auto& [cell, expected] : cases)
        EXPECT_THAT(neighbourList(cell), UnorderedElementsAreArray(expected)) << "cell " << cell;
}

}  // namespace
}  // namespace trempal
