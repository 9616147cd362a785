// Draws the two pointer files the window shows, pixel by pixel at 32 x 32, and writes them into the
// folder given: HAND-M.CUR, the hand over the push buttons (hot spot at the tip of the finger), and
// drag.ico, the grip shown while an entry of the list is dragged (an icon: the hot spot is its centre).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Size = 32;

// '.' transparent, 'X' black outline, 'o' white fill.
using Art = std::vector<std::string>;

const Art Hand = {
    ".....XX",
    "....XooX",
    "....XooX",
    "....XooX",
    "....XooX",
    "....XooXXXX",
    "....XooXooXXXX",
    "....XooXooXooXXX",
    "....XooXooXooXooX",
    "....XooXooXooXooX",
    "....XooXooXooXooX",
    ".XX.XooXooXooXooX",
    "XooXXoooooooooooX",
    "XoooXoooooooooooX",
    ".XooooooooooooooX",
    ".XooooooooooooooX",
    "..XoooooooooooooX",
    "..XoooooooooooooX",
    "...XooooooooooooX",
    "...XoooooooooooX",
    "....XooooooooooX",
    "....XooooooooooX",
    "....XXXXXXXXXXXX",
};
constexpr int HandHotX = 5;
constexpr int HandHotY = 0;

const Art Grip = {
    "",
    "",
    "",
    "",
    "",
    "",
    "................X",
    "...............XoX",
    "..............XoooX",
    ".............XoooooX",
    "............XoooooooX",
    "...........XXXXoooXXXX",
    "..............XoooX",
    "..........XXXXXXXXXXXXX",
    "..........XoooooooooooX",
    "..........XXXXXXXXXXXXX",
    "..........XoooooooooooX",
    "..........XXXXXXXXXXXXX",
    "..........XoooooooooooX",
    "..........XXXXXXXXXXXXX",
    "..............XoooX",
    "...........XXXXoooXXXX",
    "............XoooooooX",
    ".............XoooooX",
    "..............XoooX",
    "...............XoX",
    "................X",
};

void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(value & 0xff);
    out.push_back((value >> 8) & 0xff);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

char pixelAt(const Art& art, int x, int y)
{
    if (y >= static_cast<int>(art.size()) || x >= static_cast<int>(art[y].size()))
        return '.';
    return art[y][x];
}

// One icon-directory entry over a 32-bit bitmap with its AND mask. A cursor (type 2) keeps the hot
// spot where an icon (type 1) keeps planes and bit count.
std::vector<std::uint8_t> iconFile(const Art& art, int type, int hotX, int hotY)
{
    constexpr std::uint32_t headerSize = 40;
    constexpr std::uint32_t maskRowBytes = Size / 8;
    constexpr std::uint32_t imageSize = headerSize + Size * Size * 4 + Size * maskRowBytes;
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, type);
    put16(out, 1);
    out.push_back(Size);
    out.push_back(Size);
    out.push_back(0);
    out.push_back(0);
    put16(out, type == 2 ? hotX : 1);
    put16(out, type == 2 ? hotY : 32);
    put32(out, imageSize);
    put32(out, 6 + 16);

    put32(out, headerSize);
    put32(out, Size);
    put32(out, Size * 2);  // colour image and mask
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);

    for (int y = Size - 1; y >= 0; --y) {  // bottom-up
        for (int x = 0; x < Size; ++x) {
            const char pixel = pixelAt(art, x, y);
            const std::uint8_t level = pixel == 'o' ? 255 : 0;
            const std::uint8_t alpha = pixel == '.' ? 0 : 255;
            out.insert(out.end(), {level, level, level, alpha});
        }
    }
    for (int y = Size - 1; y >= 0; --y) {
        std::uint32_t bits = 0;
        for (int x = 0; x < Size; ++x) {
            if (pixelAt(art, x, y) == '.')
                bits |= 0x80000000u >> x;
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back((bits >> shift) & 0xff);
    }
    return out;
}

bool write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-cursors <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!write(folder + "/HAND-M.CUR", iconFile(Hand, 2, HandHotX, HandHotY))
        || !write(folder + "/drag.ico", iconFile(Grip, 1, 0, 0))) {
        std::fprintf(stderr, "make-cursors: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
