// Checks the committed pictures and icons against the game's design and against the generator that drew them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kAssets = ASSETS_DIR;

// A file that cannot be opened gives empty bytes and no error, so callers check the size before
// they index.
Bytes readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// These readers use at(), so an offset past the end throws and fails the test instead of reading
// foreign memory. The low byte comes first: 0x36 0x00 reads as 54.
std::uint32_t le16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t le32(const Bytes& b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
// Most significant byte first, as PNG stores its numbers. The first byte is widened before its
// shift, because a value of 128 or more moved up 24 bits does not fit an int.
std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return std::uint32_t{b.at(at)} << 24 | b.at(at + 1) << 16 | b.at(at + 2) << 8 | b.at(at + 3);
}

// An opaque colour can be written with three numbers, since alpha defaults to 255. Alpha takes
// part in every comparison, so kClear and kBlack differ although both are 0,0,0.
struct Rgba {
    int r, g, b, a = 255;
    // The defaulted order compares r, g, b, then a; std::map and std::set need it for their keys,
    // and it brings == with it.
    auto operator<=>(const Rgba&) const = default;
};
// GoogleTest finds this operator when it prints a failed comparison, so a message shows channel
// values instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << '(' << c.r << ',' << c.g << ',' << c.b << ',' << c.a << ')';
}

constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kBlack{0, 0, 0};
constexpr Rgba kYellow{255, 255, 0};
constexpr Rgba kCyan{0, 255, 255};
constexpr Rgba kDarkRed{128, 0, 0};
constexpr Rgba kLightGrey{192, 192, 192};
constexpr Rgba kGrey{128, 128, 128};
constexpr Rgba kClear{0, 0, 0, 0};

using Point = std::pair<int, int>;

// Pixels run row by row from the top left, whichever way the file stored them, so bitmaps, icon
// images and PNGs can be compared directly.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    // Only the final index is checked: an x equal to width reads the start of the next row, and
    // throws only after the last one.
    Rgba at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }
    bool operator==(const Image&) const = default;
};

// Trusts only the width and height; the header test owns every other field.
Image loadBmp(const std::string& name)
{
    const Bytes b = readFile(kAssets / name);
    Image image;
    // The file header takes 14 bytes and the info header 40. Anything shorter comes back as an
    // empty image, which the callers' size or content checks then reject.
    if (b.size() < 54)
        return image;
    image.width = static_cast<int>(le32(b, 18));
    image.height = static_cast<int>(le32(b, 22));
    // A stored row is padded to a multiple of four bytes: 26 pixels need 78 bytes and take 80,
    // while 232 pixels need 696 and get no padding.
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * 3 + 3) / 4 * 4;
    // The width and height are dropped as well, so a truncated file fails the size checks, and the
    // unchecked indexing below stays inside the bytes.
    if (b.size() < 54 + rowBytes * static_cast<std::size_t>(image.height))
        return {};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The bottom row is stored first, so y = 0 reads the last one: for a 26 pixel side it
            // starts at 54 + 80 * 25 = 2054.
            const std::size_t at =
                54 + rowBytes * static_cast<std::size_t>(image.height - 1 - y) + 3 * static_cast<std::size_t>(x);
            // A pixel is stored as blue, green, red, hence the reversed offsets.
            image.pixels.push_back({b[at + 2], b[at + 1], b[at]});
        }
    return image;
}

std::map<Rgba, int> colourCounts(const Image& image)
{
    std::map<Rgba, int> counts;
    for (const Rgba& c : image.pixels)
        ++counts[c];
    return counts;
}

TEST(Pictures, HeadersDescribeUncompressed24BitBottomUpBitmaps)
{
    const struct {
        const char* name;
        std::uint32_t side;
        std::uint32_t fileBytes;
    } cases[] = {{"field.bmp", 232, 161526}, {"player.bmp", 26, 2134}, {"mine.bmp", 18, 1062}, {"exit.bmp", 26, 2134}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes b = readFile(kAssets / c.name);
        // The exact size has to hold before the rest runs, since b[] below is unchecked. It
        // follows from the side: 18 pixels take 56 bytes a row, and 54 + 56 * 18 = 1062.
        ASSERT_EQ(b.size(), c.fileBytes);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(le32(b, 2), c.fileBytes);
        EXPECT_EQ(le32(b, 6), 0u) << "reserved";
        EXPECT_EQ(le32(b, 10), 54u) << "pixel data offset";
        EXPECT_EQ(le32(b, 14), 40u) << "info header size";
        EXPECT_EQ(le32(b, 18), c.side);
        EXPECT_EQ(le32(b, 22), c.side) << "a positive height means bottom-up";
        EXPECT_EQ(le16(b, 26), 1u) << "planes";
        EXPECT_EQ(le16(b, 28), 24u) << "bits per pixel";
        EXPECT_EQ(le32(b, 30), 0u) << "compression";
        EXPECT_EQ(le32(b, 34), c.fileBytes - 54) << "image size";
        // Horizontal and vertical resolution, colours used and important colours, all left at
        // zero.
        for (std::size_t at : {38u, 42u, 46u, 50u})
            EXPECT_EQ(le32(b, at), 0u) << "resolution and colour counts at " << at;

        // For a side of 26 this checks bytes 78 and 79 of each row; the field's rows end on a
        // multiple of four, so the inner loop has nothing to do there.
        const std::uint32_t rowBytes = (c.side * 3 + 3) / 4 * 4;
        for (std::uint32_t row = 0; row < c.side; ++row)
            for (std::uint32_t pad = c.side * 3; pad < rowBytes; ++pad)
                ASSERT_EQ(b[54 + row * rowBytes + pad], 0) << "padding of stored row " << row;
    }
}

TEST(Pictures, ColourCountsMatchTheDesign)
{
    // The counts of a picture add up to its area: 116 + 408 + 16 + 136 = 676 = 26 * 26. The field
    // has eight lines each way, which leaves 224 * 224 = 50176 white pixels.
    const std::pair<const char*, std::map<Rgba, int>> cases[] = {
        {"field.bmp", {{kBlack, 3648}, {kWhite, 50176}}},
        {"player.bmp", {{kBlack, 116}, {kYellow, 408}, {kCyan, 16}, {kWhite, 136}}},
        {"exit.bmp", {{kBlack, 540}, {kWhite, 136}}},
        {"mine.bmp", {{kWhite, 68}, {kBlack, 64}, {kDarkRed, 192}}},
    };
    // The whole maps are compared, so one stray pixel of another colour fails even when it is
    // missing from the table.
    for (const auto& [name, counts] : cases)
        EXPECT_EQ(colourCounts(loadBmp(name)), counts) << name;
}

TEST(Pictures, FieldIsBlackExactlyOnTheGridLines)
{
    const Image field = loadBmp("field.bmp");
    ASSERT_EQ(field.width, 232);
    // Wrong pixels are collected rather than asserted one by one, so a shifted grid gives one
    // message with a count and a first position.
    std::vector<Point> wrong;
    // The two conditions must agree for each pixel, which catches both a gap in a line and a black
    // pixel inside a cell. Since 232 = 7 * 33 + 1, the last row and column, 231, are lines too.
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x)
            if ((field.at(x, y) == kBlack) != (x % 33 == 0 || y % 33 == 0))
                wrong.emplace_back(x, y);
    // The message is evaluated only on failure, so wrong[0] is not touched while the list is
    // empty.
    ASSERT_TRUE(wrong.empty()) << wrong.size() << " wrong pixels, first at " << wrong[0].first << ','
                               << wrong[0].second;
}

// Both ends are inclusive: {5, 6, 2, 23} covers rows 5 and 6, each from column 2 to column 23, 22
// pixels wide.
struct RowRun {
    int firstRow, lastRow, firstColumn, lastColumn;
};

// Runs name rows first, but the points are stored as x, y, the order every lookup uses.
std::set<Point> shapeOf(std::initializer_list<RowRun> runs)
{
    std::set<Point> shape;
    for (const RowRun& run : runs)
        for (int y = run.firstRow; y <= run.lastRow; ++y)
            for (int x = run.firstColumn; x <= run.lastColumn; ++x)
                shape.emplace(x, y);
    return shape;
}

// These runs cover 540 pixels, which is the black count of exit.bmp; the other 136 of its 676 are
// the white corners.
const std::set<Point> kLargeDisc = shapeOf({{0, 0, 9, 16},
                                            {1, 1, 7, 18},
                                            {2, 2, 5, 20},
                                            {3, 3, 4, 21},
                                            {4, 4, 3, 22},
                                            {5, 6, 2, 23},
                                            {7, 8, 1, 24},
                                            {9, 16, 0, 25},
                                            {17, 18, 1, 24},
                                            {19, 20, 2, 23},
                                            {21, 21, 3, 22},
                                            {22, 22, 4, 21},
                                            {23, 23, 5, 20},
                                            {24, 24, 7, 18},
                                            {25, 25, 9, 16}});
// 256 pixels of the 18 by 18 square, leaving the 68 white ones counted above. A change to a run
// must be matched in that table.
const std::set<Point> kMineDisc = shapeOf({{0, 0, 6, 11},
                                           {1, 1, 4, 13},
                                           {2, 2, 3, 14},
                                           {3, 3, 2, 15},
                                           {4, 5, 1, 16},
                                           {6, 11, 0, 17},
                                           {12, 13, 1, 16},
                                           {14, 14, 2, 15},
                                           {15, 15, 3, 14},
                                           {16, 16, 4, 13},
                                           {17, 17, 6, 11}});

// Meant for a point of the disc: it is on the outline when one of its four side neighbours is not.
// Diagonals do not count. At the picture's edge the neighbour has a coordinate outside the square,
// which is in no disc, so all of row 0 is outline.
bool onOutline(const std::set<Point>& disc, int x, int y)
{
    for (auto [dx, dy] : {Point{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        if (!disc.contains({x + dx, y + dy}))
            return true;
    return false;
}

// Returns the black marks and adds the cyan ones to the caller's set. They total 44 black points,
// which with the 72 of the outline make the 116 black pixels of the design.
std::set<Point> playerFace(std::set<Point>& cyan)
{
    std::set<Point> black;
    // Each eye is centred on row 9. Columns 8 and 17 mirror each other, as 8 + 17 = 25, the last
    // column.
    for (int cx : {8, 17}) {
        for (int d = -1; d <= 1; ++d) {
            // Twelve points around a 3 by 3 square, three to a side with the corners left open:
            // for the eye at 8, rows 7 and 11 over columns 7 to 9, and columns 6 and 10 over rows
            // 8 to 10.
            black.insert({{cx + d, 7}, {cx + d, 11}, {cx - 2, 9 + d}, {cx + 2, 9 + d}});
            // The inside is cyan except its centre, which turns black below: eight points an eye,
            // 16 in all.
            for (int dy = -1; dy <= 1; ++dy)
                if (d != 0 || dy != 0)
                    cyan.emplace(cx + d, 9 + dy);
        }
        black.emplace(cx, 9);
    }
    // An upright stroke of four pixels. A side of 26 has no middle column, so it stands just right
    // of the centre.
    for (int y = 13; y <= 16; ++y)
        black.emplace(13, y);
    // The curve under it, mirrored like the eyes: each pair in a row adds up to 25. The loop below
    // closes it along row 20.
    black.insert({{6, 17}, {19, 17}, {7, 18}, {18, 18}, {8, 19}, {9, 19}, {16, 19}, {17, 19}});
    for (int x = 10; x <= 15; ++x)
        black.emplace(x, 20);
    return black;
}

// Sixteen points on the sides of a square from 6 to 11, without its four corners. With the 48
// outline pixels they make the 64 black ones of mine.bmp.
std::set<Point> mineRing()
{
    std::set<Point> black;
    for (int i = 7; i <= 10; ++i)
        black.insert({{i, 6}, {i, 11}, {6, i}, {11, i}});
    return black;
}

// White outside the disc, a black outline, then each picture's own marks over its fill.
TEST(Pictures, DiscPicturesMatchTheDesignPixelForPixel)
{
    std::set<Point> eyes;
    // This call fills eyes, so it must come before the table below, which copies both sets. The
    // discs are only referred to, as they outlive the test.
    const std::set<Point> face = playerFace(eyes);
    const struct {
        const char* name;
        int side;
        const std::set<Point>& disc;
        Rgba fill;
        std::set<Point> black;
        std::set<Point> cyan;
    } cases[] = {
        {"exit.bmp", 26, kLargeDisc, kBlack, {}, {}},
        {"player.bmp", 26, kLargeDisc, kYellow, face, eyes},
        {"mine.bmp", 18, kMineDisc, kDarkRed, mineRing(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = loadBmp(c.name);
        // The sides must match before any pixel is looked up; a failure here ends the whole test,
        // so the pictures after it are not compared.
        ASSERT_EQ(image.width, c.side);
        ASSERT_EQ(image.height, c.side);
        int wrong = 0;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x) {
                // The order decides where marks overlap: outside the disc is white whatever the
                // marks say, black goes before cyan, and what is left keeps the fill. For exit.bmp
                // outline and fill are both black, so the disc is solid.
                Rgba expected = c.fill;
                if (!c.disc.contains({x, y}))
                    expected = kWhite;
                else if (onOutline(c.disc, x, y) || c.black.contains({x, y}))
                    expected = kBlack;
                else if (c.cyan.contains({x, y}))
                    expected = kCyan;
                // The counter moves only on a mismatch, so the first five are described and the
                // rest are just counted.
                if (image.at(x, y) != expected && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ',' << y << " is " << image.at(x, y) << ", not " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Pictures, PlayerAndExitShareTheirWhiteCorners)
{
    const Image player = loadBmp("player.bmp");
    const Image exit = loadBmp("exit.bmp");
    ASSERT_EQ(player.pixels.size(), exit.pixels.size());
    // Two pictures that failed to load would have equal sizes and nothing to compare, and so would
    // pass without this.
    ASSERT_FALSE(player.pixels.empty());
    // Only whiteness has to agree, in both directions; inside the disc the two pictures differ.
    // The index turns back into column and row with the side of 26.
    for (std::size_t i = 0; i < player.pixels.size(); ++i)
        ASSERT_EQ(player.pixels[i] == kWhite, exit.pixels[i] == kWhite) << "pixel " << i % 26 << ',' << i / 26;
}

// --- Bitmaps in the icon file ----------------------------------------------------------------

struct IconImage {
    Image colours;            // what the bitmap holds, even under the mask
    std::vector<bool> clear;  // the AND mask
    // The picture as the eye sees it: each masked pixel becomes kClear whatever colour lies under
    // it. A PNG pixel with zero alpha and zero colour compares equal to that.
    Image shown() const
    {
        Image result = colours;
        for (std::size_t i = 0; i < clear.size(); ++i)
            if (clear[i])
                result.pixels[i] = kClear;
        return result;
    }
};

// The order matters: a 4-bit pixel is an index into this table, and the icon test compares the
// file's palette with it entry by entry. Light grey, 7, comes before grey, 8.
const std::array<Rgba, 16> kWindowsPalette{{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

struct IcoFile {
    Bytes bytes = readFile(kAssets / "trempal.ico");
    // The directory has a 6 byte header and 16 bytes an image, with the offset in the last four:
    // for image 2 it is read at 6 + 32 + 12 = 50.
    std::uint32_t offsetOf(int image) const { return le32(bytes, 6 + 16 * static_cast<std::size_t>(image) + 12); }

    // For the palette bitmaps only: the PNG entry has no bitmap header, and its bytes would be
    // taken for sizes.
    IconImage decode(int image) const
    {
        const std::uint32_t at = offsetOf(image);
        const int width = static_cast<int>(le32(bytes, at + 4));
        // The header's height counts the colour rows and the mask rows together, so a 32 pixel
        // image says 64.
        const int height = static_cast<int>(le32(bytes, at + 8)) / 2;
        const int bits = static_cast<int>(le16(bytes, at + 14));
        // Both kinds of row are padded to 32 bits. At 16 pixels and 4 bits a colour row takes 8
        // bytes; its mask row needs 2 and takes 4.
        const std::size_t colourRow = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
        const std::size_t maskRow = static_cast<std::size_t>((width + 31) / 32 * 4);
        const std::size_t palette = at + 40;
        // The palette holds one 4 byte entry for each value the depth allows: 16 entries, 64
        // bytes, at 4 bits. Colour rows follow it, then the mask rows.
        const std::size_t colourData = palette + 4 * (std::size_t{1} << bits);
        const std::size_t maskData = colourData + colourRow * static_cast<std::size_t>(height);
        // Reads one pixel of either block, bottom row first, the leftmost pixel in the highest
        // bits. At depth 4, x = 3 lies in byte 1 with shift 8 - 4 - 12 % 8 = 0, the low half; at
        // depth 1, x = 10 lies in byte 1 with shift 5.
        const auto bitsAt = [&](std::size_t data, std::size_t rowBytes, int depth, int x, int y) {
            const std::uint8_t byte = bytes.at(data + rowBytes * static_cast<std::size_t>(height - 1 - y) +
                                               static_cast<std::size_t>(x * depth / 8));
            return (byte >> (8 - depth - x * depth % 8)) & ((1 << depth) - 1);
        };
        IconImage result{{width, height, {}}, {}};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t entry =
                    palette + 4 * static_cast<std::size_t>(bitsAt(colourData, colourRow, bits, x, y));
                result.colours.pixels.push_back({bytes.at(entry + 2), bytes.at(entry + 1), bytes.at(entry)});
                // A set bit in the AND mask keeps the background, so it means transparent.
                result.clear.push_back(bitsAt(maskData, maskRow, 1, x, y) == 1);
            }
        return result;
    }
};

// --- PNG -------------------------------------------------------------------------------------

const int kPngSides[] = {16, 32, 48, 64, 128, 256};

fs::path pngPath(int side)
{
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    return kAssets / "icons" / size / "apps" / "io.github.trempal.Trempal.png";
}

struct Png {
    Image image;
    std::size_t compressedBytes = 0;  // of the pixel data, in the IDAT chunks
    std::size_t rawBytes = 0;         // of the same data unpacked: the rows with their filter bytes
};

// Reads our own PNGs: RGBA, unfiltered rows, one zlib stream. Anything else fails the test.
Png decodePng(const Bytes& b)
{
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(b.size() > signature.size() && std::equal(signature.begin(), signature.end(), b.begin()))
        << "signature";

    Png png;
    Image& image = png.image;
    Bytes zlib;
    std::vector<std::string> chunks;
    // Chunks start after the 8 byte signature. Each has 12 bytes besides its data: length, type
    // and checksum.
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t length = be32(b, at);
        // A length that runs past the end stops the walk before anything is read there; a needed
        // chunk lost this way is missed in the list check below.
        if (at + 12 + length > b.size())
            break;
        const std::string type(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               b.begin() + static_cast<std::ptrdiff_t>(at + 8));
        chunks.push_back(type);
        // The checksum covers the type and the data but not the length, so it starts 4 bytes into
        // the chunk.
        EXPECT_EQ(be32(b, at + 8 + length), crc32(0, b.data() + at + 4, 4 + length)) << type << " checksum";
        if (type == "IHDR") {
            image.width = static_cast<int>(be32(b, at + 8));
            image.height = static_cast<int>(be32(b, at + 12));
            // Bit depth 8, colour type 6 for RGBA, then zeros for the compression method, filter
            // method and interlacing.
            EXPECT_EQ(Bytes(b.begin() + static_cast<std::ptrdiff_t>(at + 16),
                            b.begin() + static_cast<std::ptrdiff_t>(at + 21)),
                      (Bytes{8, 6, 0, 0, 0}))
                << "8-bit RGBA, not interlaced";
        } else if (type == "IDAT") {
            zlib.insert(zlib.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        b.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    // An exact list: a second IDAT or a text chunk fails, even though the picture would still
    // decode.
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    png.compressedBytes = zlib.size();

    // Each row has one filter byte before its pixels: 32 pixels give 129 bytes a row and 4128 in
    // all.
    const std::size_t stride = 1 + 4 * static_cast<std::size_t>(image.width);
    png.rawBytes = stride * static_cast<std::size_t>(image.height);
    // One byte more than the rows need, so that a stream holding more than the rows shows as a wrong size.
    Bytes raw(png.rawBytes + 1);
    uLongf rawSize = raw.size();
    // uncompress takes the buffer's room in rawSize and leaves the number of bytes written there,
    // so a short stream is caught by the second condition.
    if (uncompress(raw.data(), &rawSize, zlib.data(), static_cast<uLong>(zlib.size())) != Z_OK ||
        rawSize != png.rawBytes) {
        ADD_FAILURE() << "the pixel data is no zlib stream of " << png.rawBytes << " bytes";
        return {};
    }
    for (std::size_t row = 0; row < png.rawBytes; row += stride) {
        // Filter 0 means the bytes are the samples themselves; with another filter they would be
        // differences and the pixels below would be wrong.
        EXPECT_EQ(raw[row], 0) << "row filter";
        for (std::size_t p = row + 1; p < row + stride; p += 4)
            image.pixels.push_back({raw[p], raw[p + 1], raw[p + 2], raw[p + 3]});
    }
    return png;
}

Image loadPng(int side) { return decodePng(readFile(pngPath(side))).image; }

TEST(Png, EachSizeDecodesToItsDimensions)
{
    for (int side : kPngSides) {
        SCOPED_TRACE(side);
        const Image png = loadPng(side);
        EXPECT_EQ(png.width, side);
        EXPECT_EQ(png.height, side);
        EXPECT_EQ(png.pixels.size(), static_cast<std::size_t>(side * side));
    }
}

// Pixel art of a few flat colours packs into a small part of its rows; stored blocks would take more than the rows.
TEST(Png, PixelDataIsCompressed)
{
    for (int side : kPngSides) {
        const Png png = decodePng(readFile(pngPath(side)));
        // Less than a quarter: for the 32 pixel icon, 4128 raw bytes must pack into fewer than
        // 1032. Multiplying avoids the rounding of a division.
        EXPECT_LT(png.compressedBytes * 4, png.rawBytes)
            << side << " pixels: " << png.compressedBytes << " of " << png.rawBytes << " bytes";
    }
}

Image scaledUp(const Image& source, int factor)
{
    Image result{source.width * factor, source.height * factor, {}};
    // Integer division repeats each source pixel in a square block: with a factor of 4, columns 0
    // to 3 all read source column 0. No colours are mixed.
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            result.pixels.push_back(source.at(x / factor, y / factor));
    return result;
}

TEST(Png, LargerSizesAreThe32PixelDrawingScaledByWholeFactors)
{
    const Image png32 = loadPng(32);
    for (int factor : {2, 4, 8})
        EXPECT_TRUE(loadPng(32 * factor) == scaledUp(png32, factor)) << "32 pixels times " << factor;
}

// Only the window's own colours, so no size of the icon picks up stray pixels.
TEST(Png, UsesOnlyTheWindowColours)
{
    const std::set<Rgba> allowed{kBlack, kWhite, kCyan, kLightGrey, kGrey, kClear};
    // The sizes from 64 up are exact enlargements of the 32 pixel one, which the scaling test
    // checks, so their colours are covered here as well.
    for (int side : {16, 32, 48}) {
        std::map<Rgba, int> counts = colourCounts(loadPng(side));
        for (const auto& [colour, count] : counts)
            EXPECT_TRUE(allowed.contains(colour)) << colour << " in the " << side << " icon";
        // Each window colour must appear too. Looking up a missing one adds it with a count of 0,
        // which fails, and this comes after the loop over the colours found so that they are not
        // mixed up.
        for (const Rgba& colour : {kBlack, kWhite, kCyan, kLightGrey, kGrey})
            EXPECT_GT(counts[colour], 0) << colour << " in the " << side << " icon";
    }
}

// --- The program icon ------------------------------------------------------------------------

// The images in the order the icon file holds them: bitmaps with a palette, and the largest as a whole PNG file,
// which Windows takes inside an icon.
const struct IcoImage {
    int side, colours, bits;
    bool png;
} kIcoImages[] = {{32, 2, 1, false}, {32, 16, 4, false}, {16, 16, 4, false}, {48, 16, 4, false}, {256, 0, 32, true}};
constexpr int kIcoImageCount = static_cast<int>(std::size(kIcoImages));

TEST(Icon, HoldsItsImagesWithTheirSizesAndDepths)
{
    const IcoFile ico;
    const Bytes& b = ico.bytes;
    ASSERT_GE(b.size(), 6u + kIcoImageCount * 16);
    EXPECT_EQ(le16(b, 0), 0u);
    EXPECT_EQ(le16(b, 2), 1u) << "type 1 is an icon";
    ASSERT_EQ(le16(b, 4), static_cast<std::uint32_t>(kIcoImageCount));

    // A running total of where the next image must start: 6 + 5 * 16 = 86 for the first. That one
    // takes 304 bytes, so the second starts at 390.
    std::uint32_t expectedOffset = 6 + kIcoImageCount * 16;
    for (int i = 0; i < kIcoImageCount; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const auto [side, colours, bits, png] = kIcoImages[i];
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        // Width and height have one byte each, which cannot hold 256; the remainder leaves the
        // smaller sides as they are.
        EXPECT_EQ(b[entry], side % 256) << "256 is written as 0";
        EXPECT_EQ(b[entry + 1], side % 256);
        EXPECT_EQ(b[entry + 2], colours);
        EXPECT_EQ(b[entry + 3], 0);
        EXPECT_EQ(le16(b, entry + 4), 1u) << "planes";
        EXPECT_EQ(le16(b, entry + 6), static_cast<std::uint32_t>(bits));
        ASSERT_EQ(ico.offsetOf(i), expectedOffset) << "images follow one another";
        const std::uint32_t at = ico.offsetOf(i);

        if (png) {
            const Bytes file = readFile(pngPath(side));
            EXPECT_EQ(le32(b, entry + 8), file.size());
            // Keeps the comparison below inside the icon's bytes.
            ASSERT_LE(at + file.size(), b.size());
            EXPECT_TRUE(std::equal(file.begin(), file.end(), b.begin() + at))
                << "the same bytes as the " << side << " pixel PNG";
            expectedOffset += static_cast<std::uint32_t>(file.size());
            continue;
        }
        const std::uint32_t rowBits = static_cast<std::uint32_t>(side * bits);
        // Header, palette, then a colour row and a mask row for each line. The 32 pixel image of
        // 16 colours takes 40 + 64 + (16 + 4) * 32 = 744 bytes.
        const std::uint32_t imageBytes =
            40 + 4 * static_cast<std::uint32_t>(colours) +
            ((rowBits + 31) / 32 * 4 + (side + 31) / 32 * 4) * static_cast<std::uint32_t>(side);
        EXPECT_EQ(le32(b, entry + 8), imageBytes);
        expectedOffset += imageBytes;

        ASSERT_LE(at + 40, b.size());
        EXPECT_EQ(le32(b, at), 40u);
        EXPECT_EQ(le32(b, at + 4), static_cast<std::uint32_t>(side));
        EXPECT_EQ(le32(b, at + 8), static_cast<std::uint32_t>(2 * side)) << "bitmap and mask stacked";
        EXPECT_EQ(le16(b, at + 12), 1u);
        EXPECT_EQ(le16(b, at + 14), static_cast<std::uint32_t>(bits));
        EXPECT_EQ(le32(b, at + 16), 0u);
        for (int c = 0; c < colours; ++c) {
            const std::size_t p = at + 40 + 4 * static_cast<std::size_t>(c);
            // The 1-bit image has a palette of just black and white, not the first two of the
            // sixteen, which are black and dark red.
            const Rgba expected =
                colours == 2 ? (c == 0 ? kBlack : kWhite) : kWindowsPalette[static_cast<std::size_t>(c)];
            EXPECT_EQ((Rgba{b[p + 2], b[p + 1], b[p]}), expected) << "palette entry " << c;
            EXPECT_EQ(b[p + 3], 0);
        }
    }
    // Nothing may follow the last image.
    EXPECT_EQ(b.size(), expectedOffset);
}

TEST(Icon, ImagesShareOneTransparentAreaAroundTheWindow)
{
    const IcoFile ico;
    // Only these two share a size, so only their masks can be compared bit for bit.
    EXPECT_EQ(ico.decode(0).clear, ico.decode(1).clear) << "the two 32 pixel images";
    for (int i = 0; i < kIcoImageCount; ++i) {
        if (kIcoImages[i].png)
            continue;
        const IconImage image = ico.decode(i);
        const int side = image.colours.width;
        const Image shown = image.shown();
        EXPECT_EQ(shown.at(0, side - 1), kClear) << "lower left corner of the " << side << " image";
        EXPECT_EQ(shown.at(side - 1, 0), kClear) << "upper right corner of the " << side << " image";
        EXPECT_EQ(shown.at(side / 2, side / 2), kWhite) << "middle of the " << side << " image";
        // Windows combines the colours with the background by XOR where the mask is set; black
        // leaves it unchanged, and another colour would alter it.
        for (std::size_t p = 0; p < image.clear.size(); ++p)
            ASSERT_TRUE(!image.clear[p] || image.colours.pixels[p] == kBlack)
                << "what shows through must not be tinted";
    }
}

// The program's icon and the desktop's are one drawing at each size.
TEST(Icon, ImagesAreTheDesktopIconsOfTheirSizes)
{
    const IcoFile ico;
    // Positions 1 to 3 are the 16-colour images. The two-colour one cannot match a drawing with
    // cyan and greys, and the 256 pixel one is compared byte for byte above.
    EXPECT_TRUE(loadPng(32) == ico.decode(1).shown()) << "32 pixels";
    EXPECT_TRUE(loadPng(16) == ico.decode(2).shown()) << "16 pixels";
    EXPECT_TRUE(loadPng(48) == ico.decode(3).shown()) << "48 pixels";
}

// --- Generator -----------------------------------------------------------------------------------

TEST(Generator, RedrawsTheCommittedFilesByteForByte)
{
    // The random number keeps runs at the same time out of each other's folder; a leftover of the
    // same name is cleared first, so old files cannot count as drawn.
    const fs::path out = fs::path(testing::TempDir()) / ("trempal-assets-" + std::to_string(std::random_device{}()));
    fs::remove_all(out);
    const std::string command = std::string("\"") + TREMPAL_ASSETS_GENERATOR + "\" \"" + out.string() + "\"";
    // A failed generator ends the test here, before a folder that may not exist is walked.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> made;
    // Paths are taken relative to the folder and with forward slashes, so they equal the expected
    // names on each platform.
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file())
            made.push_back(entry.path().lexically_relative(out).generic_string());
    // A directory is walked in no fixed order, so both lists are sorted before they are compared.
    std::sort(made.begin(), made.end());

    std::vector<std::string> expected{"exit.bmp", "field.bmp", "mine.bmp", "player.bmp", "trempal.ico"};
    for (int side : kPngSides)
        expected.push_back(pngPath(side).lexically_relative(kAssets).generic_string());
    std::sort(expected.begin(), expected.end());
    // Catches a file the generator no longer draws as well as one it draws in addition.
    EXPECT_EQ(made, expected);

    for (const std::string& name : made)
        EXPECT_TRUE(readFile(out / name) == readFile(kAssets / name)) << name << " differs";
    fs::remove_all(out);
}

}  // namespace
