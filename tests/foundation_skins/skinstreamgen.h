// The test suite's own writer of stored skin streams and PNG files: a skin
// is described as plain data and written field by field in the layout of
// any version (1.01, 1.02, 1.04, 1.09, 1.1 and what lies between), with
// marks at the fields a test corrupts. PNG files are 8-bit RGBA with one
// stored (uncompressed) deflate block per image.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace skingen {

// ---------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------

inline std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
    // CRC-32 as PNG uses it: the register starts as all ones and is inverted at the end. Bytes
    // before `from` stay out of the sum, which lets PutChunk pass the whole output.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Highest byte first, the order PNG wants: 0x01020304 gives 01 02 03 04.
inline void PutBE(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBE(out, static_cast<std::uint32_t>(data.size()));
    // The length counts the data alone while the checksum covers type and data, so the start is
    // taken after the length is out.
    const std::size_t start = out.size();
    out += type;
    out += data;
    PutBE(out, Crc32(out, start));
}

// A PNG of width x height whose pixel (x, y) is rgba(x, y) as 0xRRGGBBAA.
inline std::string Png(int width, int height, const std::function<std::uint32_t(int, int)>& rgba) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        // Highest byte first turns 0xRRGGBBAA into R, G, B, A; a row thus takes 1 + 4 * width
        // bytes, 9 for a width of 2.
        for (int x = 0; x < width; ++x) PutBE(raw, rgba(x, y));
    }
    std::string z = "\x78\x01";
    std::size_t at = 0;
    // A stored block's length has 16 bits, so longer data is cut: 200 x 100 pixels make 80100
    // bytes, blocks of 65535 and 14565. The test at the end lets empty data still get its one
    // closing block.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        // Bit 0 marks the last block and the two type bits are 0 for stored; the rest of the byte
        // is padding.
        z.push_back(last ? 1 : 0);
        // Length and its complement, low byte first: 18 bytes give 12 00 ED FF in hexadecimal.
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 over the unpacked bytes, as zlib requires. Reducing at each byte keeps both sums
    // below 65521, so b fits the upper half of the word.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE(z, b << 16 | a);
    std::string ihdr;
    PutBE(ihdr, static_cast<std::uint32_t>(width));
    PutBE(ihdr, static_cast<std::uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace methods 0. The
    // length is given because the literal holds zero bytes, at which a plain conversion would
    // stop.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", "");
    return png;
}

inline std::string SolidPng(int width, int height, std::uint32_t rgba) {
    return Png(width, height, [rgba](int, int) { return rgba; });
}

// ---------------------------------------------------------------------------
// The writer
// ---------------------------------------------------------------------------

class Writer {
public:
    explicit Writer(double version) : version_(version) {}
    double Version() const { return version_; }
    std::string& Bytes() { return out_; }
    std::map<std::string, std::size_t>& Marks() { return marks_; }
    // Labels the offset of the next byte written, so a mark is set just before its field. A
    // repeated label keeps the latest offset.
    void Mark(const std::string& label) { marks_[label] = out_.size(); }

    // Copies the bytes as they lie in memory, so the stream is little-endian only on a
    // little-endian host.
    void Int(std::int32_t v) { out_.append(reinterpret_cast<const char*>(&v), 4); }
    void Byte(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Word(std::uint16_t v) { out_.append(reinterpret_cast<const char*>(&v), 2); }
    void Double(double v) { out_.append(reinterpret_cast<const char*>(&v), 8); }
    void Raw(const std::string& bytes) { out_ += bytes; }
    void Str(const std::string& text) {
        Int(static_cast<std::int32_t>(text.size()));
        out_ += text;
    }
    // The length counts UTF-16 units, not bytes: two units give the number 2 and then four bytes.
    void Wide(const std::u16string& text) {
        Int(static_cast<std::int32_t>(text.size()));
        for (char16_t c : text) Word(static_cast<std::uint16_t>(c));
    }
    void Blob(const std::string& bytes) { Str(bytes); }
    void Ints(std::initializer_list<std::int32_t> values) {
        for (std::int32_t v : values) Int(v);
    }

private:
    double version_;
    std::string out_;
    std::map<std::string, std::size_t> marks_;
};

// A property: its class name, name and payload (written for the writer's
// version).
struct Prop {
    std::string Class;
    std::string Name;
    // Run by WriteProps with the target writer, so a payload can ask for the version while it is
    // written, as the borders in AltProp do.
    std::function<void(Writer&)> Payload;
};

struct Border {
    std::int32_t Color = 0x1FFFFFFF;
    std::int32_t Thin = 1;
};
using Borders = std::array<Border, 4>;

inline void WriteBorders(Writer& w, const Borders& borders) {
    static const char* const sides[4] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        // Before 1.09 a border is a named object: 33 bytes for Left against 8 without the two
        // strings.
        if (w.Version() < 1.09) {
            w.Str("TdxSkinBorder");
            w.Str(sides[i]);
        }
        w.Int(borders[static_cast<std::size_t>(i)].Color);
        w.Int(borders[static_cast<std::size_t>(i)].Thin);
    }
}

// The helpers from here on pair a class name with the payload of that class; the values are copied
// into the lambda, so the Prop may outlive the caller's arguments.
inline Prop IntProp(const std::string& name, std::int32_t v) {
    return {"TdxSkinIntegerProperty", name, [v](Writer& w) { w.Int(v); }};
}
inline Prop BoolProp(const std::string& name, bool v) {
    return {"TdxSkinBooleanProperty", name, [v](Writer& w) { w.Byte(v ? 1 : 0); }};
}
inline Prop ColorProp(const std::string& name, std::int32_t v) {
    return {"TdxSkinColor", name, [v](Writer& w) { w.Int(v); }};
}
inline Prop RectProp(const std::string& name, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return {"TdxSkinRectProperty", name, [=](Writer& w) { w.Ints({l, t, r, b}); }};
}
inline Prop SizeProp(const std::string& name, std::int32_t cx, std::int32_t cy) {
    return {"TdxSkinSizeProperty", name, [=](Writer& w) { w.Ints({cx, cy}); }};
}
inline Prop StrProp(const std::string& name, const std::string& v) {
    return {"TdxSkinStringProperty", name, [v](Writer& w) { w.Str(v); }};
}
inline Prop WideProp(const std::string& name, const std::u16string& v) {
    return {"TdxSkinWideStringProperty", name, [v](Writer& w) { w.Wide(v); }};
}
inline Prop AltProp(const std::string& name, std::uint8_t alpha, std::uint8_t gradient, std::int32_t begin,
                    std::int32_t end, const Borders& borders, const Borders& inner) {
    return {"TdxSkinAlternateImageAttributes", name, [=](Writer& w) {
                w.Byte(alpha);
                w.Byte(gradient);
                w.Int(begin);
                w.Int(end);
                WriteBorders(w, borders);
                WriteBorders(w, inner);
                // A fixed rectangle of four different values, whatever the arguments, so swapped
                // sides show.
                w.Ints({1, 2, 3, 4});
            }};
}

struct Image {
    std::array<std::int32_t, 4> Margins{0, 0, 0, 0};
    std::uint8_t Layout = 0;
    std::int32_t Count = 1;  // in the record from 1.1, the element's before
    std::uint16_t States = 1;
    std::uint8_t Stretch = 0;
    std::int32_t GradientBegin = 0x1FFFFFFF, GradientEnd = 0x1FFFFFFF;
    std::uint8_t Gradient = 0;
    std::string Texture;  // PNG bytes, or empty
};

struct Element {
    std::string Name;
    std::int32_t Color = 0x20000000;
    std::uint8_t Alpha = 255;
    Image Glyph, Picture;
    std::array<std::int32_t, 4> ContentOffset{0, 0, 0, 0};
    Borders Frame{};
    std::int32_t TextColor = 0x20000000;
    std::int32_t MinCx = 0, MinCy = 0;
    std::vector<Prop> Props;
};

struct Group {
    std::string Name;
    std::vector<Element> Elements;
    std::vector<Prop> Props;
};

struct Skin {
    // Equals the length of the default Signature, which is written without a length of its own;
    // changing one does not adjust the other.
    std::int32_t First = 6;
    std::string Signature = "dxSkin";
    std::string Name = "Test";
    std::string DisplayName, GroupName;
    std::u16string Notes;
    std::string Icons[2];
    std::vector<Prop> Colors, Props;
    std::vector<Group> Groups;
    // Written in place of the real counts unless INT32_MIN.
    std::int32_t SkinPropsCount = INT32_MIN;
    std::int32_t GroupsCount = INT32_MIN;
};

inline void WriteProps(Writer& w, const std::vector<Prop>& props, const std::string& label,
                       std::int32_t count = INT32_MIN) {
    w.Mark(label + ".count");
    // Another count is written as it stands, zero and negative ones included, while the whole list
    // still follows: two properties with count 5 claim three that are not there.
    w.Int(count == INT32_MIN ? static_cast<std::int32_t>(props.size()) : count);
    for (const Prop& p : props) {
        w.Str(p.Class);
        w.Str(p.Name);
        // Set after class and name, at the payload. The label holds no owner, so equal property
        // names in one skin leave the mark at the last one.
        w.Mark("prop:" + p.Name);
        p.Payload(w);
    }
}

inline void WriteImage(Writer& w, const Image& image, const std::string& label) {
    for (std::int32_t m : image.Margins) w.Int(m);
    w.Byte(image.Layout);
    if (w.Version() >= 1.1) {
        w.Mark("count:" + label);
        w.Int(image.Count);
    }
    w.Word(image.States);
    w.Byte(image.Stretch);
    if (w.Version() >= 1.02) {
        w.Int(image.GradientBegin);
        w.Int(image.GradientEnd);
        w.Byte(image.Gradient);
    }
    // The mark is at the length of the texture; an empty texture is that length, 0, alone.
    w.Mark("texture:" + label);
    w.Blob(image.Texture);
}

inline void WriteElement(Writer& w, const Element& e) {
    w.Int(e.Color);
    w.Byte(e.Alpha);
    // Before 1.1 the count belongs to the element, and Glyph.Count is not written. It gets the
    // label that WriteImage gives the picture's count from 1.1 on, so a test finds it by one name
    // in either layout.
    if (w.Version() < 1.1) {
        w.Mark("count:" + e.Name);
        w.Int(e.Picture.Count);
    }
    for (std::int32_t v : e.ContentOffset) w.Int(v);
    WriteImage(w, e.Glyph, e.Name + ".glyph");
    WriteImage(w, e.Picture, e.Name);
    w.Mark("borders:" + e.Name);
    WriteBorders(w, e.Frame);
    w.Int(e.TextColor);
    w.Ints({e.MinCx, e.MinCy});
    WriteProps(w, e.Props, e.Name + ".props");
}

inline Writer Write(const Skin& skin, double version) {
    Writer w(version);
    w.Int(skin.First);
    w.Raw(skin.Signature);
    w.Double(version);
    w.Str(skin.Name);
    if (version >= 1.04) {
        w.Str(skin.DisplayName);
        w.Str(skin.GroupName);
        w.Wide(skin.Notes);
        w.Blob(skin.Icons[0]);
        w.Blob(skin.Icons[1]);
    }
    WriteProps(w, skin.Colors, "colors");
    WriteProps(w, skin.Props, "props", skin.SkinPropsCount);
    w.Mark("groups.count");
    w.Int(skin.GroupsCount == INT32_MIN ? static_cast<std::int32_t>(skin.Groups.size()) : skin.GroupsCount);
    for (const Group& g : skin.Groups) {
        w.Mark("group:" + g.Name);
        w.Str(g.Name);
        w.Int(static_cast<std::int32_t>(g.Elements.size()));
        for (const Element& e : g.Elements) {
            w.Str(e.Name);
            WriteElement(w, e);
        }
        WriteProps(w, g.Props, g.Name + ".props");
    }
    return w;
}

}  // namespace skingen
