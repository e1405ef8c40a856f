// gifpaint: turns a text pixel map into a GIF89a picture, or into a scalable SVG of the same
// pixels when the output's name ends in ".svg". The project's portraits and icon are drawn
// as such maps (assets/image/*.txt); this tool is how they become pictures.
//
// Map format, one directive a line ('#' starts a comment line):
//   size W H          canvas in pixels
//   scale N           every map character becomes an N x N block
//   origin X Y        where the map's top-left block lands on the canvas
//   background C      the palette key filling everything the map does not cover
//   palette           then lines "C #rrggbb", one per key character, at most 256;
//                     "C none" makes one key transparent
//   art               then the map rows; short rows are padded with the background
//
// Usage: gifpaint MAP.txt OUT.gif|OUT.svg

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    int transparent = -1;                // palette index shown as transparent, if any
    std::vector<std::uint8_t> pixels;    // palette indexes, row by row
};

Picture parseMap(std::istream& in) {
    int width = 0, height = 0, scale = 1, originX = 0, originY = 0;
    char background = 0;
    std::map<char, int> keys;
    std::vector<std::uint32_t> palette;
    int transparent = -1;
    std::vector<std::string> art;
    enum { kDirectives, kPalette, kArt } section = kDirectives;

    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (section == kArt) {
            art.push_back(line);
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (section == kPalette && word.size() == 1) {
            std::string hex;
            words >> hex;
            if (keys.count(word[0]) != 0) throw std::runtime_error("key twice: " + line);
            keys[word[0]] = static_cast<int>(palette.size());
            if (hex == "none" && transparent < 0) {
                transparent = static_cast<int>(palette.size());
                palette.push_back(0);
                continue;
            }
            if (hex.size() != 7 || hex[0] != '#') throw std::runtime_error("bad colour: " + line);
            palette.push_back(static_cast<std::uint32_t>(std::stoul(hex.substr(1), nullptr, 16)));
        } else if (word == "size") {
            words >> width >> height;
        } else if (word == "scale") {
            words >> scale;
        } else if (word == "origin") {
            words >> originX >> originY;
        } else if (word == "background") {
            words >> background;
        } else if (word == "palette") {
            section = kPalette;
        } else if (word == "art") {
            section = kArt;
        } else {
            throw std::runtime_error("unknown line: " + line);
        }
    }
    while (!art.empty() && art.back().empty())
        art.pop_back();
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || scale <= 0)
        throw std::runtime_error("size and scale must be positive");
    if (palette.empty() || palette.size() > 256) throw std::runtime_error("1 to 256 colours");
    if (keys.count(background) == 0) throw std::runtime_error("background is not in the palette");

    Picture p{width, height, palette, transparent,
              std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height,
                                        static_cast<std::uint8_t>(keys[background]))};
    for (std::size_t row = 0; row < art.size(); ++row) {
        for (std::size_t col = 0; col < art[row].size(); ++col) {
            auto key = keys.find(art[row][col]);
            if (key == keys.end())
                throw std::runtime_error("row " + std::to_string(row + 1) + ": unknown key '" +
                                         art[row][col] + "'");
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const long x = originX + static_cast<long>(col) * scale + dx;
                    const long y = originY + static_cast<long>(row) * scale + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height)
                        throw std::runtime_error("art leaves the canvas at row " +
                                                 std::to_string(row + 1));
                    p.pixels[static_cast<std::size_t>(y) * width + x] =
                        static_cast<std::uint8_t>(key->second);
                }
            }
        }
    }
    return p;
}

// Variable-length LZW codes packed least significant bit first into 255-byte sub-blocks.
class CodeWriter {
  public:
    void put(int code, int bits) {
        buffer_ |= static_cast<std::uint32_t>(code) << used_;
        used_ += bits;
        while (used_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
            buffer_ >>= 8;
            used_ -= 8;
        }
    }
    std::vector<std::uint8_t> finish() {
        if (used_ > 0) bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
        return bytes_;
    }

  private:
    std::uint32_t buffer_ = 0;
    int used_ = 0;
    std::vector<std::uint8_t> bytes_;
};

std::vector<std::uint8_t> lzw(const std::vector<std::uint8_t>& pixels, int minCodeSize) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    CodeWriter out;
    std::unordered_map<std::uint32_t, int> table;
    int next = end + 1;
    int bits = minCodeSize + 1;
    out.put(clear, bits);
    int prefix = pixels.empty() ? -1 : pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | pixels[i];
        if (auto found = table.find(key); found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.put(prefix, bits);
        table[key] = next++;
        if (next > (1 << bits) && bits < 12) ++bits;
        if (next == 4096) {  // the table is full: start afresh
            out.put(clear, bits);
            table.clear();
            next = end + 1;
            bits = minCodeSize + 1;
        }
        prefix = pixels[i];
    }
    if (prefix >= 0) out.put(prefix, bits);
    out.put(end, bits);
    return out.finish();
}

void writeGif(const Picture& p, std::ostream& out) {
    int tableBits = 1;
    while ((1u << tableBits) < p.palette.size())
        ++tableBits;
    auto u16 = [&](int v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>((v >> 8) & 0xFF));
    };
    out.write("GIF89a", 6);
    u16(p.width);
    u16(p.height);
    out.put(static_cast<char>(0xF0 | (tableBits - 1)));  // global colour table, 8-bit source
    out.put(0);                                          // background colour index
    out.put(0);                                          // no aspect ratio
    for (int i = 0; i < (1 << tableBits); ++i) {
        const std::uint32_t c = i < static_cast<int>(p.palette.size()) ? p.palette[i] : 0;
        out.put(static_cast<char>(c >> 16));
        out.put(static_cast<char>((c >> 8) & 0xFF));
        out.put(static_cast<char>(c & 0xFF));
    }
    if (p.transparent >= 0) {  // graphic control extension: the transparent index
        const char extension[] = {0x21, static_cast<char>(0xF9),          4, 1, 0,
                                  0,    static_cast<char>(p.transparent), 0};
        out.write(extension, sizeof extension);
    }
    out.put(0x2C);  // image descriptor
    u16(0);
    u16(0);
    u16(p.width);
    u16(p.height);
    out.put(0);
    const int minCodeSize = tableBits < 2 ? 2 : tableBits;
    out.put(static_cast<char>(minCodeSize));
    const std::vector<std::uint8_t> data = lzw(p.pixels, minCodeSize);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.put(static_cast<char>(n));
        out.write(reinterpret_cast<const char*>(data.data() + at), static_cast<std::streamsize>(n));
    }
    out.put(0);     // end of image data
    out.put(0x3B);  // trailer
}

// One rectangle per horizontal run of a colour; transparent pixels are left out.
void writeSvg(const Picture& p, std::ostream& out) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << p.width << "\" height=\""
        << p.height << "\" viewBox=\"0 0 " << p.width << ' ' << p.height
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width;) {
            const std::uint8_t index = p.pixels[static_cast<std::size_t>(y) * p.width + x];
            int end = x + 1;
            while (end < p.width && p.pixels[static_cast<std::size_t>(y) * p.width + end] == index)
                ++end;
            if (index != p.transparent) {
                char colour[8];
                std::snprintf(colour, sizeof colour, "#%06x", p.palette[index]);
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << colour << "\"/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gifpaint MAP.txt OUT.gif|OUT.svg\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot read the map");
        const Picture picture = parseMap(in);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        if (endsWith(argv[2], ".svg")) {
            writeSvg(picture, out);
        } else {
            writeGif(picture, out);
        }
        if (!out) throw std::runtime_error("cannot write the picture");
    } catch (const std::exception& e) {
        std::cerr << "gifpaint: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
