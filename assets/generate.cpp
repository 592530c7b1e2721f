// Draws the game's pictures and program icons and writes them into the folder given as the only argument.
#include "window/pictures.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Channels are held in red, green, blue order. The PNG writer emits them that way, while the BMP
// pixels and the icon palettes are written blue first, so each writer picks the fields by name.
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kDarkRed{128, 0, 0};

// The standard Windows 16-colour palette, in the order icon editors expect it.
constexpr std::array<Rgb, 16> kPalette16{{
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
// These are positions in kPalette16 and must move with it: 14, for one, is the entry {0, 255,
// 255}.
constexpr std::uint8_t kIndexBlack = 0;
constexpr std::uint8_t kIndexLightGrey = 7;
constexpr std::uint8_t kIndexGrey = 8;
constexpr std::uint8_t kIndexCyan = 14;
constexpr std::uint8_t kIndexWhite = 15;
// Marks a pixel that is not part of the icon. It lies beyond the 16 palette entries, so code must
// test for it before it indexes kPalette16 or packs the value into four bits.
constexpr std::uint8_t kClear = 0xFF;

// A row-by-row picture: cell (x, y) sits at y * width + x. Access through at() is unchecked, and
// an x that is too large may land in the next row, so callers that can step outside ask contains()
// first.
template <typename T>
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<T> cells;

    Grid(int w, int h, T fill) : width(w), height(h), cells(static_cast<std::size_t>(w * h), fill) {}
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The return type follows the vector: a reference for colours and indices, but for Grid<bool>
    // the proxy object that std::vector<bool> hands out, which a plain T& could not bind to.
    decltype(auto) at(int x, int y) { return cells[static_cast<std::size_t>(y * width + x)]; }
    decltype(auto) at(int x, int y) const { return cells[static_cast<std::size_t>(y * width + x)]; }
};

using Picture = Grid<Rgb>;
using Mask = Grid<bool>;
using IndexedPicture = Grid<std::uint8_t>;

// Both ends are inclusive: {5, 6, 2, 23} fills rows 5 and 6 from column 2 to column 23, 22 pixels
// in each.
struct RowRun {
    int firstRow, lastRow, firstColumn, lastColumn;
};

// The runs must stay within 0 to size - 1, as they are written without a bounds check. Rows
// without a run stay empty, and overlapping runs do no harm.
Mask shapeFromRuns(int size, std::initializer_list<RowRun> runs)
{
    Mask shape(size, size, false);
    for (const RowRun& run : runs)
        for (int y = run.firstRow; y <= run.lastRow; ++y)
            for (int x = run.firstColumn; x <= run.lastColumn; ++x)
                shape.at(x, y) = true;
    return shape;
}

// The edge of a shape is whatever touches the outside across a side, the picture border included.
Mask outlineOf(const Mask& shape)
{
    Mask outline(shape.width, shape.height, false);
    // The contains() test comes first and short-circuits, so neighbours at -1 or at the width are
    // never read. Diagonal neighbours are not asked about, which keeps the outline one pixel thin
    // where the edge runs in steps.
    const auto inside = [&](int x, int y) { return shape.contains(x, y) && shape.at(x, y); };
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            outline.at(x, y) =
                inside(x, y) && !(inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1));
    return outline;
}

// Picture and mask are walked by the same flat index, so they must have the same width and height.
// Cells outside the mask keep their colour, which is why successive calls work as layers and the
// last one wins.
template <typename T>
void paint(Grid<T>& picture, const Mask& where, T colour)
{
    for (std::size_t i = 0; i < picture.cells.size(); ++i)
        if (where.cells[i])
            picture.cells[i] = colour;
}

Mask largeDisc()
{
    // Each row is centred: its first and last columns add up to 25, as 9 and 16 do in row 0, and
    // the rows mirror each other about the middle in the same way.
    return shapeFromRuns(26, {{0, 0, 9, 16},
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
}

Picture drawField()
{
    constexpr int kSize = 232;
    // One line pixel and 32 white ones make a pitch. The side of 232 is 7 * 33 + 1, so the lines
    // fall on 0, 33 and so on up to 231, and the last one closes the right and bottom borders of a
    // 7 by 7 field.
    constexpr int kPitch = 33;
    Picture field(kSize, kSize, kWhite);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (x % kPitch == 0 || y % kPitch == 0)
                field.at(x, y) = kBlack;
    return field;
}

Picture drawExit()
{
    Picture exit(26, 26, kWhite);
    paint(exit, largeDisc(), kBlack);
    return exit;
}

Picture drawPlayer()
{
    const Mask disc = largeDisc();
    Picture player(26, 26, kWhite);
    paint(player, disc, kYellow);
    // The outline goes over the yellow disc; painted the other way round, the fill would cover it,
    // as the outline is part of the disc.
    paint(player, outlineOf(disc), kBlack);

    // The eye centres 8 and 17 add up to 25, so they mirror each other on the 26-pixel face. Each
    // eye is a black ring two pixels from its centre, with the corners left open, around a 3 by 3
    // cyan square.
    for (int cx : {8, 17}) {
        constexpr int cy = 9;
        for (int dx = -1; dx <= 1; ++dx) {
            player.at(cx + dx, cy - 2) = kBlack;
            player.at(cx + dx, cy + 2) = kBlack;
            player.at(cx - 2, cy + dx) = kBlack;
            player.at(cx + 2, cy + dx) = kBlack;
            for (int dy = -1; dy <= 1; ++dy)
                player.at(cx + dx, cy + dy) = kCyan;
        }
        // The pupil has to come after the loops, since the cyan square covers the centre too.
        player.at(cx, cy) = kBlack;
    }

    // An even width has no middle column, so the nose takes column 13, the right one of the middle
    // two.
    for (int y = 13; y <= 16; ++y)
        player.at(13, y) = kBlack;

    // The corners of the mouth come in mirrored pairs, such as 6 and 19 in row 17, and step down
    // to the straight run in row 20. The first element names std::pair to give the list its type;
    // the rest convert to it.
    for (auto [x, y] : {std::pair{6, 17}, {19, 17}, {7, 18}, {18, 18}, {8, 19}, {9, 19}, {16, 19}, {17, 19}})
        player.at(x, y) = kBlack;
    for (int x = 10; x <= 15; ++x)
        player.at(x, 20) = kBlack;
    return player;
}

Picture drawMine()
{
    const Mask disc = shapeFromRuns(18, {{0, 0, 6, 11},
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
    Picture mine(18, 18, kWhite);
    paint(mine, disc, kDarkRed);
    paint(mine, outlineOf(disc), kBlack);
    // Four sides of a square ring from 6 to 11. As i runs from 7 to 10 only, the ring's corners
    // keep the dark red.
    for (int i = 7; i <= 10; ++i) {
        mine.at(i, 6) = kBlack;
        mine.at(i, 11) = kBlack;
        mine.at(6, i) = kBlack;
        mine.at(11, i) = kBlack;
    }
    return mine;
}

// The icon: a window turned away to the right, so its left edge is the nearer, taller one.
struct TiltedWindow {
    // Columns and rows are inclusive pixel positions. right must be greater than left, because the
    // slopes are divided by their difference, and the whole window must fit in the icon; the
    // shadow may run over, as it is clipped.
    int left, right;
    int topAtLeft, topAtRight;
    int bottomAtLeft, bottomAtRight;
    int titleHeight;
    int shadowOffset;
};

// Rounds half away from zero, so a slope and its mirror land on mirrored pixels.
int along(int from, int to, int step, int steps)
{
    // Doubling keeps the half in whole numbers, and steps is added with the sign of the slope
    // because integer division cuts towards zero. From 1 to 4, step 2 of 12: twice is 12, (12 +
    // 12) / 24 is 1, so 1.5 becomes 2. From 4 to 1 the same step gives -1, so 3.5 becomes 3.
    const int twice = 2 * (to - from) * step;
    return from + (twice + (twice >= 0 ? steps : -steps)) / (2 * steps);
}

// Paints from back to front: shadow, white pane, title bar and shading, then the frame. Each layer
// relies on the later ones to cover what it paints too far, so the order matters.
IndexedPicture drawIcon(int size, const TiltedWindow& w)
{
    const int span = w.right - w.left;
    const auto topOf = [&](int x) { return along(w.topAtLeft, w.topAtRight, x - w.left, span); };
    const auto bottomOf = [&](int x) { return along(w.bottomAtLeft, w.bottomAtRight, x - w.left, span); };

    Mask window(size, size, false);
    for (int x = w.left; x <= w.right; ++x)
        for (int y = topOf(x); y <= bottomOf(x); ++y)
            window.at(x, y) = true;
    const Mask outline = outlineOf(window);

    IndexedPicture icon(size, size, kClear);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Looks back from the icon pixel to the window pixel that would cast a shadow on it.
            // Near the top and left edges this goes negative, which contains() turns away.
            const int sx = x - w.shadowOffset;
            const int sy = y - w.shadowOffset;
            if (window.contains(sx, sy) && window.at(sx, sy))
                icon.at(x, y) = kIndexGrey;
        }
    paint(icon, window, kIndexWhite);

    for (int x = w.left; x <= w.right; ++x) {
        const int top = topOf(x);
        const int bottom = bottomOf(x);
        // The title starts one row below the frame and ends in a black rule. In the 16-pixel icon
        // the left column has its top at row 1 and a title height of 2, so rows 2 and 3 are cyan
        // and row 4 is black.
        for (int y = top + 1; y <= top + w.titleHeight; ++y)
            icon.at(x, y) = kIndexCyan;
        icon.at(x, top + w.titleHeight + 1) = kIndexBlack;
        // The sill and the far side catch less light, which gives the pane some depth.
        if (x < w.right - 1)
            icon.at(x, bottom - 1) = kIndexLightGrey;
    }
    // Starts below the rule, so the grey strip leaves the title bar whole, and stops short of the
    // bottom frame.
    for (int y = topOf(w.right - 1) + w.titleHeight + 2; y < bottomOf(w.right - 1); ++y)
        icon.at(w.right - 1, y) = kIndexLightGrey;
    // The frame comes last because the loops above also colour the window's first and last
    // columns, which belong to the outline.
    paint(icon, outline, kIndexBlack);
    return icon;
}

// Repeats each source pixel as a factor by factor block. Nothing is blended, so the result holds
// only indices the source had, kClear among them.
IndexedPicture scaledUp(const IndexedPicture& source, int factor)
{
    IndexedPicture result(source.width * factor, source.height * factor, kClear);
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            result.at(x, y) = source.at(x / factor, y / factor);
    return result;
}

// In two colours a solid title bar would merge with the frame and the shadow, so it is dithered.
IndexedPicture toMonochrome(const IndexedPicture& icon)
{
    IndexedPicture mono = icon;
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const std::uint8_t index = icon.at(x, y);
            // Clear pixels keep kClear from the copy, so bitmapIconImage can still build the mask
            // from them.
            if (index == kClear)
                continue;
            const bool light =
                index == kIndexWhite || index == kIndexLightGrey || (index == kIndexCyan && (x + y) % 2 == 0);
            // From here on the values index a two-entry palette, black then white, and no longer
            // kPalette16.
            mono.at(x, y) = light ? 1 : 0;
        }
    return mono;
}

// Writes the low byte first and drops anything above 16 bits: 0x0102 becomes 02 01.
void putLe16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putLe32(Bytes& out, std::uint32_t value)
{
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

// PNG stores its numbers high byte first, unlike the BMP and icon formats.
void putBe32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::uint32_t imageSize)
{
    putLe32(out, 40);
    putLe32(out, static_cast<std::uint32_t>(width));
    putLe32(out, static_cast<std::uint32_t>(height));
    putLe16(out, 1);
    putLe16(out, static_cast<std::uint32_t>(bitsPerPixel));
    putLe32(out, 0);  // BI_RGB
    putLe32(out, imageSize);
    // Resolution and colour counts are left at zero. A zero colour count means the full palette
    // for the depth, so a 1-bit image must bring 2 entries and a 4-bit one 16.
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
}

// Bitmap rows are padded to a multiple of four bytes. At 26 pixels of 24 bits, (624 + 31) / 32 is
// 20, giving 80 bytes for 78 bytes of colour.
int paddedRowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

Bytes bmpFile(const Picture& picture)
{
    const int rowBytes = paddedRowBytes(picture.width, 24);
    const auto dataSize = static_cast<std::uint32_t>(rowBytes * picture.height);
    Bytes out{'B', 'M'};
    putLe32(out, 14 + 40 + dataSize);
    putLe32(out, 0);
    // The pixels follow the two headers directly, as 24-bit colour needs no palette.
    putLe32(out, 14 + 40);
    putInfoHeader(out, picture.width, picture.height, 24, dataSize);
    // A positive height in the header means the bottom row is stored first.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.at(x, y);
            out.insert(out.end(), {c.b, c.g, c.r});
        }
        out.resize(out.size() + static_cast<std::size_t>(rowBytes - picture.width * 3), 0);
    }
    return out;
}

// zlib at its best level: one zlib gives the same bytes for the same pixels, so a redraw can be checked byte for byte.
Bytes zlibCompressed(const Bytes& data)
{
    // compressBound gives the worst case to allocate. compress2 then overwrites size with the
    // length it really used, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK) {
        std::cerr << "trempal-assets: zlib cannot compress " << data.size() << " bytes\n";
        std::exit(1);
    }
    out.resize(size);
    return out;
}

// The array reference takes a four-letter literal with its terminating zero; only the four letters
// are written.
void putChunk(Bytes& out, const char (&type)[5], const Bytes& body)
{
    putBe32(out, static_cast<std::uint32_t>(body.size()));
    // Taken after the length is written, because the checksum covers the type and the body but not
    // the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBe32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

Bytes pngFile(const IndexedPicture& icon)
{
    Bytes header;
    putBe32(header, static_cast<std::uint32_t>(icon.width));
    putBe32(header, static_cast<std::uint32_t>(icon.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace

    Bytes scanlines;
    for (int y = 0; y < icon.height; ++y) {
        // Every scanline opens with its filter type; 0 means the bytes are stored unfiltered.
        scanlines.push_back(0);
        for (int x = 0; x < icon.width; ++x) {
            const std::uint8_t index = icon.at(x, y);
            if (index == kClear) {
                scanlines.insert(scanlines.end(), {0, 0, 0, 0});
            } else {
                const Rgb c = kPalette16[index];
                scanlines.insert(scanlines.end(), {c.r, c.g, c.b, 255});
            }
        }
    }

    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", zlibCompressed(scanlines));
    putChunk(out, "IEND", {});
    return out;
}

// One icon image as the icon file stores it: its side (256 is written as 0), its colours (0 for more than 255) and
// bits per pixel, and its bytes.
struct IconImage {
    int side;
    int colours;
    int bitsPerPixel;
    Bytes bytes;
};

// A bitmap image: the colour bitmap, then the mask that lets the desktop show through.
IconImage bitmapIconImage(const IndexedPicture& icon, int bitsPerPixel, const std::vector<Rgb>& palette)
{
    const int colourRow = paddedRowBytes(icon.width, bitsPerPixel);
    const int maskRow = paddedRowBytes(icon.width, 1);
    Bytes out;
    // The height is doubled because the header counts the colour rows and the mask rows as one
    // stack. A 32-pixel icon at 4 bits has rows of 16 and 4 bytes, 640 bytes in all.
    putInfoHeader(out, icon.width, icon.height * 2, bitsPerPixel,
                  static_cast<std::uint32_t>((colourRow + maskRow) * icon.height));
    for (const Rgb& c : palette)
        out.insert(out.end(), {c.b, c.g, c.r, 0});

    // Packs pixels from the high bits down. bits must divide 8 so that no pixel straddles two
    // bytes, and each value must fit in it. At 4 bits, x = 3 starts at bit 12: byte 1, shift 0,
    // the low half. The row starts zeroed because values are merged in with OR.
    const auto packRows = [&](int bits, int rowBytes, auto valueAt) {
        for (int y = icon.height - 1; y >= 0; --y) {
            Bytes row(static_cast<std::size_t>(rowBytes), 0);
            for (int x = 0; x < icon.width; ++x) {
                const int bit = x * bits;
                const int shift = 8 - bits - bit % 8;
                row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(valueAt(x, y) << shift);
            }
            out.insert(out.end(), row.begin(), row.end());
        }
    };
    // Clear pixels stay black underneath: AND with the desktop, then XOR with nothing.
    packRows(bitsPerPixel, colourRow, [&](int x, int y) { return icon.at(x, y) == kClear ? 0 : icon.at(x, y); });
    packRows(1, maskRow, [&](int x, int y) { return icon.at(x, y) == kClear ? 1 : 0; });
    return {icon.width, static_cast<int>(palette.size()), bitsPerPixel, out};
}

// Windows takes a PNG file whole as an icon image: at 256 pixels about a kilobyte, against 40 KB of bitmap.
IconImage pngIconImage(const IndexedPicture& icon) { return {icon.width, 0, 32, pngFile(icon)}; }

Bytes icoFile(const std::vector<IconImage>& images)
{
    Bytes out;
    putLe16(out, 0);
    putLe16(out, 1);
    putLe16(out, static_cast<std::uint32_t>(images.size()));
    // Image data begins after the 6-byte header and one 16-byte entry per image: with five images,
    // at byte 86.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImage& image : images) {
        out.push_back(static_cast<std::uint8_t>(image.side));
        out.push_back(static_cast<std::uint8_t>(image.side));
        out.push_back(static_cast<std::uint8_t>(image.colours));
        out.push_back(0);
        putLe16(out, 1);
        putLe16(out, static_cast<std::uint32_t>(image.bitsPerPixel));
        putLe32(out, static_cast<std::uint32_t>(image.bytes.size()));
        putLe32(out, offset);
        // The running offset holds only while the loop below appends the images in this same
        // order.
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    for (const IconImage& image : images)
        out.insert(out.end(), image.bytes.begin(), image.bytes.end());
    return out;
}

bool writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::error_code error;
    // A failure here is not reported by itself: without the folder the file cannot be opened, and
    // the stream check below catches that.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the check must follow it to notice a write that
    // fails this late.
    file.close();
    if (!file)
        std::cerr << "trempal-assets: cannot write " << path.string() << '\n';
    return static_cast<bool>(file);
}

// A picture of the list, which the windows lay out at the side the list gives it: drawn at another, it is not written.
bool writePicture(const std::filesystem::path& path, const Picture& picture, int side)
{
    if (picture.width != side || picture.height != side) {
        std::cerr << "trempal-assets: " << path.filename().string() << " is drawn " << picture.width << "x"
                  << picture.height << ", and window/pictures.h gives it a side of " << side << '\n';
        return false;
    }
    return writeFile(path, bmpFile(picture));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: trempal-assets OUTPUT-FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];

    const IndexedPicture icon16 = drawIcon(16, {1, 13, 1, 4, 13, 11, 2, 1});
    const IndexedPicture icon32 = drawIcon(32, {2, 27, 2, 7, 27, 22, 4, 2});
    const IndexedPicture icon48 = drawIcon(48, {3, 41, 3, 11, 41, 33, 6, 3});
    const IndexedPicture icon256 = scaledUp(icon32, 8);
    const std::vector<Rgb> palette16(kPalette16.begin(), kPalette16.end());

    // Once a step fails, the && chains skip every later drawing and write, and the program returns
    // 1. Files already written stay in place.
    bool ok = true;
// Pastes the asset name onto draw, so an entry named Field calls drawField(); each entry in the
// list needs such a function here. The resource argument is not used.
#define TREMPAL_DRAW(asset, file, resource, side) ok = ok && writePicture(folder / file, draw##asset(), side);
    TREMPAL_PICTURES(TREMPAL_DRAW)
#undef TREMPAL_DRAW
    ok = ok && writeFile(folder / "trempal.ico", icoFile({bitmapIconImage(toMonochrome(icon32), 1, {kBlack, kWhite}),
                                                          bitmapIconImage(icon32, 4, palette16),
                                                          bitmapIconImage(icon16, 4, palette16),
                                                          bitmapIconImage(icon48, 4, palette16),
                                                          pngIconImage(icon256)}));

    // The 64, 128 and 256 sizes are whole multiples of the 32-pixel drawing, so its pixels stay
    // even squares. The 16 and 48 ones are drawn on their own.
    const std::pair<int, IndexedPicture> pngs[] = {
        {16, icon16},
        {32, icon32},
        {48, icon48},
        {64, scaledUp(icon32, 2)},
        {128, scaledUp(icon32, 4)},
        {256, icon256},
    };
    for (const auto& [size, picture] : pngs) {
        const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        ok =
            ok && writeFile(folder / "icons" / dimensions / "apps" / "io.github.trempal.Trempal.png", pngFile(picture));
    }
    return ok ? 0 : 1;
}
