#include "picture/HeifBoxes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace tavrel {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads big-endian numbers from a span; any read past its end sets `cut` and gives 0.
class Reader {
 public:
  explicit Reader(Bytes bytes) : bytes_(bytes) {}
  std::uint64_t number(std::size_t size) {
    if (size > 8 || at_ + size > bytes_.size()) {
      cut = true;
      at_ = bytes_.size();
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes_[at_ + i];
    at_ += size;
    return value;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
  void skip(std::size_t size) {
    if (at_ + size > bytes_.size()) cut = true;
    at_ = std::min(bytes_.size(), at_ + size);
  }
  Bytes rest() const { return bytes_.subspan(at_); }
  std::size_t left() const { return bytes_.size() - at_; }
  bool cut = false;

 private:
  Bytes bytes_;
  std::size_t at_ = 0;
};

struct Box {
  std::array<char, 4> Type{};
  Bytes Body;
  Bytes Whole;
  bool is(const char* type) const { return std::memcmp(Type.data(), type, 4) == 0; }
};

// The boxes in `bytes`, one after another; a box that runs past the end ends the list and marks it cut.
std::vector<Box> boxesIn(Bytes bytes, bool& cut) {
  std::vector<Box> boxes;
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    Reader r(bytes.subspan(at));
    std::uint64_t size = r.u32();
    Box box;
    for (char& c : box.Type) c = static_cast<char>(r.u8());
    std::size_t header = 8;
    if (size == 1) {
      size = r.number(8);
      header = 16;
    } else if (size == 0) {
      size = bytes.size() - at;
    }
    if (r.cut || size < header || size > bytes.size() - at) {
      cut = true;
      break;
    }
    box.Body = bytes.subspan(at + header, static_cast<std::size_t>(size) - header);
    box.Whole = bytes.subspan(at, static_cast<std::size_t>(size));
    boxes.push_back(box);
    at += static_cast<std::size_t>(size);
  }
  if (at != bytes.size()) cut = true;
  return boxes;
}

const Box* find(const std::vector<Box>& boxes, const char* type) {
  for (const Box& b : boxes)
    if (b.is(type)) return &b;
  return nullptr;
}

// libheif reads no file whose item lists more extents than this; an extent whose fields take no
// bytes in the table could otherwise be listed 65535 times per item, at no cost in file size.
constexpr std::uint16_t kMaxExtentsPerItem = 32;

struct Extent {
  int Method = 0;  // 0 file offset, 1 inside `idat`
  std::uint64_t Offset = 0, Length = 0;
};

struct Item {
  std::array<char, 4> Type{};
  std::vector<Extent> Extents;
  std::vector<int> Properties;  // indices into ipco, from 1
  bool typeIs(const char* type) const { return std::memcmp(Type.data(), type, 4) == 0; }
};

struct Reference {
  std::array<char, 4> Type{};
  std::uint32_t From = 0;
  std::vector<std::uint32_t> To;
};

// The bytes of an item, its extents joined; nothing when one lies outside the file, or when
// together they are longer than the file. A written item's extents are distinct bytes of the file
// (`idat` is inside it too); a file that lists the same bytes over and over would otherwise make
// a small file into an item many times its size.
std::optional<std::vector<std::uint8_t>> itemData(Bytes file, Bytes idat, const Item& item) {
  std::vector<std::uint8_t> data;
  for (const Extent& e : item.Extents) {
    const Bytes from = e.Method == 0 ? file : idat;
    if (e.Method > 1 || e.Offset > from.size() || e.Length > from.size() - e.Offset) return std::nullopt;
    // A length of 0 means "to the end".
    const std::size_t length = e.Length == 0 ? from.size() - std::size_t(e.Offset) : std::size_t(e.Length);
    if (length > file.size() - data.size()) return std::nullopt;
    const auto part = from.subspan(std::size_t(e.Offset), length);
    data.insert(data.end(), part.begin(), part.end());
  }
  return data;
}

// Drops the emulation-prevention bytes (0x000003 -> 0x0000) from a NAL unit's payload.
std::vector<std::uint8_t> rawPayload(Bytes nal) {
  std::vector<std::uint8_t> out;
  out.reserve(nal.size());
  int zeros = 0;
  for (std::uint8_t b : nal) {
    if (zeros >= 2 && b == 3) {
      zeros = 0;
      continue;
    }
    zeros = b == 0 ? zeros + 1 : 0;
    out.push_back(b);
  }
  return out;
}

class BitReader {
 public:
  explicit BitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::uint32_t bits(int n) {
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
      if (at_ >= bytes_.size() * 8) {
        cut = true;
        return 0;
      }
      value = value << 1 | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1);
      ++at_;
    }
    return value;
  }
  // Exp-Golomb, unsigned.
  std::uint64_t ue() {
    int zeros = 0;
    while (bits(1) == 0) {
      if (cut || ++zeros > 31) {
        cut = true;
        return 0;
      }
    }
    return ((std::uint64_t(1) << zeros) - 1) + bits(zeros);
  }
  bool cut = false;

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

// The HEVC NAL units of a length-prefixed stream (the item data of a coded picture).
template <class Visit>
bool visitNals(Bytes stream, std::size_t lengthSize, Visit&& visit) {
  Reader r(stream);
  while (r.left() > 0) {
    const std::uint64_t length = r.number(lengthSize);
    if (r.cut || length > r.left()) return false;
    visit(r.rest().first(std::size_t(length)));
    r.skip(std::size_t(length));
  }
  return true;
}

constexpr int kSpsNal = 33;
int nalType(Bytes nal) { return nal.empty() ? -1 : (nal[0] >> 1) & 0x3F; }

double sampleBytes(int chromaFormat, int bitDepth) {
  static constexpr double perFormat[] = {1.0, 1.5, 2.0, 3.0};
  return perFormat[std::clamp(chromaFormat, 0, 3)] * (bitDepth > 8 ? 2 : 1);
}

// The Exif orientation of first `a`, then `b` applied to a picture, each as a 2x2 matrix acting on
// (x, y) with y growing downwards.
using Matrix = std::array<int, 4>;
constexpr std::array<Matrix, 9> kOrientations{{
    {1, 0, 0, 1},    // unused
    {1, 0, 0, 1},    // 1
    {-1, 0, 0, 1},   // 2 mirrored left to right
    {-1, 0, 0, -1},  // 3 half turn
    {1, 0, 0, -1},   // 4 mirrored top to bottom
    {0, 1, 1, 0},    // 5 along the falling diagonal
    {0, -1, 1, 0},   // 6 a quarter clockwise
    {0, -1, -1, 0},  // 7 along the rising diagonal
    {0, 1, -1, 0},   // 8 a quarter anticlockwise
}};
Orientation orientationOf(const Matrix& m) {
  for (int o = 1; o <= 8; ++o)
    if (kOrientations[o] == m) return static_cast<Orientation>(o);
  return Upright;
}
Matrix times(const Matrix& a, const Matrix& b) {  // a after b
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}

bool fail(std::string* why, const char* what) {
  if (why) *why = what;
  return false;
}

}  // namespace

std::optional<HevcPictureFormat> HevcSequenceFormat(std::span<const std::uint8_t> nal) {
  if (nal.size() < 3 || nalType(nal) != kSpsNal) return std::nullopt;
  const std::vector<std::uint8_t> raw = rawPayload(nal.subspan(2));
  BitReader b(raw);
  b.bits(4);  // sps_video_parameter_set_id
  const int maxSubLayersMinus1 = static_cast<int>(b.bits(3));
  b.bits(1);  // temporal id nesting
  // profile_tier_level(1, maxSubLayersMinus1): the general profile (88 bits) and level (8 bits).
  b.bits(32), b.bits(32), b.bits(24), b.bits(8);
  bool profilePresent[8] = {}, levelPresent[8] = {};
  for (int i = 0; i < maxSubLayersMinus1; ++i) {
    profilePresent[i] = b.bits(1) != 0;
    levelPresent[i] = b.bits(1) != 0;
  }
  if (maxSubLayersMinus1 > 0)
    for (int i = maxSubLayersMinus1; i < 8; ++i) b.bits(2);
  for (int i = 0; i < maxSubLayersMinus1; ++i) {
    if (profilePresent[i]) b.bits(32), b.bits(32), b.bits(24);
    if (levelPresent[i]) b.bits(8);
  }
  b.ue();  // sps_seq_parameter_set_id
  HevcPictureFormat format;
  format.ChromaFormat = static_cast<int>(std::min<std::uint64_t>(b.ue(), 3));
  if (format.ChromaFormat == 3) b.bits(1);  // separate colour planes
  const std::uint64_t width = b.ue(), height = b.ue();
  if (b.bits(1)) b.ue(), b.ue(), b.ue(), b.ue();  // the conformance window
  format.BitDepth = 8 + static_cast<int>(std::min<std::uint64_t>(b.ue(), 8));
  if (b.cut) return std::nullopt;
  format.Size = {static_cast<std::int32_t>(std::min<std::uint64_t>(width, INT32_MAX)),
                 static_cast<std::int32_t>(std::min<std::uint64_t>(height, INT32_MAX))};
  return format;
}

std::optional<HeifLayout> HeifLayoutOf(std::span<const std::uint8_t> file, std::string* why) {
  bool cut = false;
  const std::vector<Box> top = boxesIn(file, cut);
  const Box* meta = find(top, "meta");
  if (meta == nullptr || meta->Body.size() < 4) return fail(why, "no meta box"), std::nullopt;
  const std::vector<Box> boxes = boxesIn(meta->Body.subspan(4), cut);
  const Box* pitm = find(boxes, "pitm");
  const Box* iinf = find(boxes, "iinf");
  const Box* iloc = find(boxes, "iloc");
  const Box* iprp = find(boxes, "iprp");
  const Box* idatBox = find(boxes, "idat");
  const Bytes idat = idatBox ? idatBox->Body : Bytes{};
  if (!pitm || !iinf || !iloc || !iprp) return fail(why, "the item boxes are incomplete"), std::nullopt;

  Reader p(pitm->Body);
  const std::uint32_t primary = p.u8() == 0 ? (p.skip(3), p.u16()) : (p.skip(3), p.u32());
  if (p.cut) return fail(why, "the primary item box is cut short"), std::nullopt;

  std::map<std::uint32_t, Item> items;
  {
    Reader r(iinf->Body);
    const std::uint8_t version = r.u8();
    r.skip(3);
    r.number(version == 0 ? 2 : 4);  // the entry count; the boxes follow
    bool infeCut = false;
    for (const Box& infe : boxesIn(r.rest(), infeCut)) {
      if (!infe.is("infe")) continue;
      Reader e(infe.Body);
      const std::uint8_t v = e.u8();
      e.skip(3);
      if (v < 2) continue;  // no item type in these versions
      const std::uint32_t id = v == 2 ? e.u16() : e.u32();
      e.u16();  // protection index
      Item item;
      for (char& c : item.Type) c = static_cast<char>(e.u8());
      if (!e.cut) items[id] = item;
    }
  }
  {
    Reader r(iloc->Body);
    const std::uint8_t version = r.u8();
    r.skip(3);
    const std::uint8_t sizes1 = r.u8(), sizes2 = r.u8();
    const std::size_t offsetSize = sizes1 >> 4, lengthSize = sizes1 & 15, baseSize = sizes2 >> 4;
    const std::size_t indexSize = version >= 1 ? sizes2 & 15 : 0;
    const std::uint32_t count = version < 2 ? r.u16() : r.u32();
    for (std::uint32_t i = 0; i < count && !r.cut; ++i) {
      const std::uint32_t id = version < 2 ? r.u16() : r.u32();
      const int method = version >= 1 ? r.u16() & 15 : 0;
      r.u16();  // data reference index
      const std::uint64_t base = r.number(baseSize);
      const std::uint16_t extents = r.u16();
      if (extents > kMaxExtentsPerItem) return fail(why, "an item lists more than 32 parts"), std::nullopt;
      std::vector<Extent> list;
      for (std::uint16_t e = 0; e < extents && !r.cut; ++e) {
        r.number(indexSize);
        const std::uint64_t offset = r.number(offsetSize), length = r.number(lengthSize);
        if (offset > UINT64_MAX - base) r.cut = true;
        list.push_back({method, base + offset, length});
      }
      if (auto it = items.find(id); it != items.end()) it->second.Extents = std::move(list);
    }
    if (r.cut) return fail(why, "the item locations are cut short"), std::nullopt;
  }
  std::vector<Box> properties;
  {
    bool propertiesCut = false;
    const std::vector<Box> inside = boxesIn(iprp->Body, propertiesCut);
    const Box* ipco = find(inside, "ipco");
    if (ipco == nullptr) return fail(why, "no item properties"), std::nullopt;
    properties = boxesIn(ipco->Body, propertiesCut);
    for (const Box& ipma : inside) {
      if (!ipma.is("ipma")) continue;
      Reader r(ipma.Body);
      const std::uint8_t version = r.u8();
      r.skip(2);
      const bool wide = (r.u8() & 1) != 0;
      const std::uint32_t count = r.u32();
      for (std::uint32_t i = 0; i < count && !r.cut; ++i) {
        const std::uint32_t id = version < 1 ? r.u16() : r.u32();
        const std::uint8_t n = r.u8();
        std::vector<int> list;
        for (std::uint8_t a = 0; a < n && !r.cut; ++a) list.push_back(wide ? r.u16() & 0x7FFF : r.u8() & 0x7F);
        if (auto it = items.find(id); it != items.end()) {
          it->second.Properties.insert(it->second.Properties.end(), list.begin(), list.end());
        }
      }
      if (r.cut) return fail(why, "the property associations are cut short"), std::nullopt;
    }
  }
  std::vector<Reference> references;
  if (const Box* iref = find(boxes, "iref"); iref != nullptr && !iref->Body.empty()) {
    const std::size_t idSize = iref->Body[0] == 0 ? 2 : 4;
    bool refCut = false;
    for (const Box& ref : boxesIn(iref->Body.subspan(std::min<std::size_t>(4, iref->Body.size())), refCut)) {
      Reader r(ref.Body);
      Reference reference{ref.Type, static_cast<std::uint32_t>(r.number(idSize)), {}};
      const std::uint16_t n = r.u16();
      for (std::uint16_t i = 0; i < n && !r.cut; ++i)
        reference.To.push_back(static_cast<std::uint32_t>(r.number(idSize)));
      if (!r.cut) references.push_back(std::move(reference));
    }
  }

  const auto property = [&](int index) -> const Box* {
    return index >= 1 && std::size_t(index) <= properties.size() ? &properties[std::size_t(index) - 1] : nullptr;
  };
  const auto primaryIt = items.find(primary);
  if (primaryIt == items.end()) return fail(why, "the primary item is not listed"), std::nullopt;
  const Item& main = primaryIt->second;

  HeifLayout layout;
  Matrix turn = kOrientations[1];
  for (int index : main.Properties) {
    const Box* box = property(index);
    if (box == nullptr) continue;
    Reader r(box->Body);
    if (box->is("ispe")) {
      r.skip(4);
      const std::uint32_t w = r.u32(), h = r.u32();
      layout.Declared = {std::int32_t(std::min<std::uint32_t>(w, INT32_MAX)),
                         std::int32_t(std::min<std::uint32_t>(h, INT32_MAX))};
    } else if (box->is("irot")) {
      for (int quarter = r.u8() & 3; quarter > 0; --quarter) turn = times(kOrientations[8], turn);
    } else if (box->is("imir")) {
      // Axis 0 mirrors top to bottom, 1 left to right (as libheif reads the box).
      turn = times((r.u8() & 1) == 0 ? kOrientations[4] : kOrientations[2], turn);
    } else if (box->is("clap")) {
      layout.Cropped = true;
    }
  }
  layout.Turn = orientationOf(turn);

  // Every HEVC-coded item libheif may decode for this picture (the primary picture, its tiles, its
  // alpha picture): the largest picture their configurations and their data declare, and how many
  // pictures one item's data holds (a decoder keeps them all).
  std::vector<std::uint32_t> coded;
  if (main.typeIs("hvc1")) {
    coded.push_back(primary);
  } else if (main.typeIs("grid")) {
    layout.Type = HeifLayout::Kind::Grid;
    const auto data = itemData(file, idat, main);
    if (!data) return fail(why, "the grid description lies outside the file or repeats it"), std::nullopt;
    Reader r(*data);
    r.u8();
    const bool wide = (r.u8() & 1) != 0;
    const int rows = r.u8() + 1, columns = r.u8() + 1;
    const std::uint32_t w = static_cast<std::uint32_t>(r.number(wide ? 4 : 2));
    const std::uint32_t h = static_cast<std::uint32_t>(r.number(wide ? 4 : 2));
    if (r.cut) return fail(why, "the grid description is cut short"), std::nullopt;
    layout.Canvas = {std::int32_t(std::min<std::uint32_t>(w, INT32_MAX)),
                     std::int32_t(std::min<std::uint32_t>(h, INT32_MAX))};
    layout.Tiles = rows * columns;
    layout.Columns = columns, layout.Rows = rows;
    for (const Reference& ref : references)
      if (std::memcmp(ref.Type.data(), "dimg", 4) == 0 && ref.From == primary) coded = ref.To;
    if (coded.size() != std::size_t(layout.Tiles)) {
      return fail(why, "the grid does not list one tile for each place"), std::nullopt;
    }
  } else {
    return fail(why, "only HEVC-coded pictures and grids of them are read"), std::nullopt;
  }
  // An auxiliary picture of the primary one is decoded with it only when it is its transparency;
  // depth maps, HDR gain maps and the like are left alone by libheif, and here.
  const auto isAlpha = [&](const Item& item) {
    for (int index : item.Properties) {
      const Box* box = property(index);
      if (box == nullptr || !box->is("auxC") || box->Body.size() < 5) continue;
      const char* text = reinterpret_cast<const char*>(box->Body.data()) + 4;
      const std::string type(text, strnlen(text, box->Body.size() - 4));
      return type == "urn:mpeg:hevc:2015:auxid:1" || type == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha";
    }
    return false;
  };
  for (const Reference& ref : references) {
    if (std::memcmp(ref.Type.data(), "auxl", 4) == 0 &&
        std::find(ref.To.begin(), ref.To.end(), primary) != ref.To.end()) {
      const auto alpha = items.find(ref.From);
      if (alpha == items.end() || !isAlpha(alpha->second)) continue;
      layout.HasAlpha = true;
      if (alpha->second.typeIs("grid")) return fail(why, "a grid of transparency is not read"), std::nullopt;
      coded.push_back(ref.From);
    }
  }

  for (std::size_t place = 0; place < coded.size(); ++place) {
    const std::uint32_t id = coded[place];
    const auto it = items.find(id);
    if (it == items.end() || !it->second.typeIs("hvc1")) {
      return fail(why, "a part of the picture is not HEVC-coded"), std::nullopt;
    }
    std::size_t lengthSize = 0;
    std::vector<HevcPictureFormat> formats;
    for (int index : it->second.Properties) {
      const Box* box = property(index);
      if (box == nullptr || !box->is("hvcC") || box->Body.size() < 23) continue;
      Reader r(box->Body);
      r.skip(21);
      lengthSize = (r.u8() & 3) + 1;
      const std::uint8_t arrays = r.u8();
      for (std::uint8_t a = 0; a < arrays && !r.cut; ++a) {
        r.u8();
        const std::uint16_t n = r.u16();
        for (std::uint16_t i = 0; i < n && !r.cut; ++i) {
          const std::uint16_t length = r.u16();
          if (length > r.left()) r.cut = true;
          if (r.cut) break;
          if (auto f = HevcSequenceFormat(r.rest().first(length))) formats.push_back(*f);
          r.skip(length);
        }
      }
      if (r.cut) return fail(why, "an HEVC configuration is cut short"), std::nullopt;
    }
    if (lengthSize == 0) return fail(why, "an HEVC-coded part has no configuration"), std::nullopt;
    auto data = itemData(file, idat, it->second);
    if (!data) return fail(why, "the coded data lies outside the file or repeats it"), std::nullopt;
    int pictures = 0;
    visitNals(*data, lengthSize, [&](Bytes nal) {
      const int type = nalType(nal);
      if (type == kSpsNal) {
        if (auto f = HevcSequenceFormat(nal)) formats.push_back(*f);
      } else if (type >= 0 && type <= 21 && nal.size() > 2 && (nal[2] & 0x80) != 0) {
        ++pictures;  // the first slice of a picture
      }
    });
    if (formats.empty()) return fail(why, "an HEVC-coded part declares no size"), std::nullopt;
    for (const HevcPictureFormat& f : formats) {
      // A decoder holds every picture of the data it is given.
      const std::int64_t area = std::int64_t(f.Size.Width) * f.Size.Height * std::max(pictures, 1);
      layout.CodedPixels = std::max(layout.CodedPixels, area);
      layout.SampleBytesPerPixel = std::max(layout.SampleBytesPerPixel, sampleBytes(f.ChromaFormat, f.BitDepth));
      layout.Deep = layout.Deep || f.BitDepth > 8;
      layout.LargestCoded.Width = std::max(layout.LargestCoded.Width, f.Size.Width);
      layout.LargestCoded.Height = std::max(layout.LargestCoded.Height, f.Size.Height);
    }
    if (layout.Type == HeifLayout::Kind::Grid && place < std::size_t(layout.Tiles)) {
      HeifLayout::TilePart part;
      for (int index : it->second.Properties) {
        const Box* box = property(index);
        if (box != nullptr && (box->is("hvcC") || box->is("ispe") || box->is("colr")))
          part.Properties.push_back(box->Whole);
      }
      // A colour description given to the grid, not to its tiles, holds for the tiles.
      const bool hasColour = std::any_of(part.Properties.begin(), part.Properties.end(),
                                         [](Bytes b) { return std::memcmp(b.data() + 4, "colr", 4) == 0; });
      for (int index : main.Properties) {
        const Box* box = property(index);
        if (!hasColour && box != nullptr && box->is("colr")) part.Properties.push_back(box->Whole);
      }
      part.Data = std::move(*data);
      layout.TileParts.push_back(std::move(part));
    }
  }
  if (layout.Type == HeifLayout::Kind::Coded) layout.Canvas = layout.LargestCoded;
  return layout;
}

namespace {

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void put(std::vector<std::uint8_t>& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }
// A box of `type` around what `body` writes; `version` >= 0 makes it a full box (flags 0).
template <class Body>
void putBox(std::vector<std::uint8_t>& out, const char* type, int version, Body&& body) {
  const std::size_t start = out.size();
  put(out, 0, 4);
  put(out, type);
  if (version >= 0) put(out, std::uint64_t(version) << 24, 4);
  body();
  const std::size_t size = out.size() - start;
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<std::uint8_t>(size >> (8 * (3 - i)));
}

}  // namespace

std::vector<std::uint8_t> HeifTileFile(const HeifLayout::TilePart& tile) {
  std::vector<std::uint8_t> out;
  putBox(out, "ftyp", -1, [&] { put(out, "heic"), put(out, 0, 4), put(out, "mif1heic"); });
  std::size_t offsetAt = 0;
  putBox(out, "meta", 0, [&] {
    putBox(out, "hdlr", 0, [&] { put(out, 0, 4), put(out, "pict"), out.insert(out.end(), 13, 0); });
    putBox(out, "pitm", 0, [&] { put(out, 1, 2); });
    putBox(out, "iinf", 0, [&] {
      put(out, 1, 2);
      putBox(out, "infe", 2, [&] { put(out, 1, 2), put(out, 0, 2), put(out, "hvc1"), put(out, 0, 1); });
    });
    putBox(out, "iloc", 1, [&] {
      put(out, 0x44, 1), put(out, 0, 1), put(out, 1, 2);  // 4-byte offsets and lengths, one item
      put(out, 1, 2), put(out, 0, 2), put(out, 0, 2), put(out, 1, 2);
      offsetAt = out.size();
      put(out, 0, 4), put(out, tile.Data.size(), 4);
    });
    putBox(out, "iprp", -1, [&] {
      putBox(out, "ipco", -1, [&] {
        for (Bytes b : tile.Properties) out.insert(out.end(), b.begin(), b.end());
      });
      putBox(out, "ipma", 0, [&] {
        put(out, 1, 4), put(out, 1, 2), put(out, tile.Properties.size(), 1);
        for (std::size_t i = 0; i < tile.Properties.size(); ++i) put(out, 0x80 | (i + 1), 1);
      });
    });
  });
  putBox(out, "mdat", -1, [&] {
    const std::size_t at = out.size();
    for (int i = 0; i < 4; ++i) out[offsetAt + i] = static_cast<std::uint8_t>(at >> (8 * (3 - i)));
    out.insert(out.end(), tile.Data.begin(), tile.Data.end());
  });
  return out;
}

std::int32_t HeifBandRows(const HeifLayout& layout) {
  return std::max(std::min(layout.LargestCoded.Height, layout.Canvas.Height), 1);
}

std::int64_t HeifDecodeBytes(const HeifLayout& layout, int decodingThreads, bool tileByTile) {
  // Measured with libheif 1.15: the HEVC decoder holds its picture's samples and its own records of
  // every block (about 1.5 bytes a pixel more); libheif copies the decoded picture, then converts
  // that copy into RGB planes, which is also the canvas it builds a grid on (3 bytes a pixel, 6 for
  // more than 8 bits). The decoder is gone before the conversion, so a picture's peak is the larger
  // of the two phases.
  const double s = layout.SampleBytesPerPixel;
  const double rgb = layout.Deep ? 6 : 3;
  constexpr double kDecoderPerPixel = 1.5;
  const double coded = double(layout.CodedPixels);
  const double canvas = double(layout.Canvas.Width) * layout.Canvas.Height;
  const auto decodeOne = [&](double into) { return std::max(coded * (2 * s + kDecoderPerPixel), coded * s + into); };
  double bytes = 0;
  if (layout.Type == HeifLayout::Kind::Coded) {
    bytes = decodeOne(canvas * rgb);
  } else if (tileByTile) {
    // One band of tiles as 24-bit rows, and one tile decoded into interleaved RGB at a time.
    const double band = double(layout.Canvas.Width) * HeifBandRows(layout) * 3;
    bytes = band + decodeOne(coded * 3);
  } else {
    bytes = canvas * rgb + decodeOne(coded * rgb) * std::clamp(decodingThreads, 1, std::max(layout.Tiles, 1));
  }
  if (layout.HasAlpha) bytes += canvas * (layout.Deep ? 2 : 1) + decodeOne(coded * rgb);
  // With a crop as well as a turn libheif turns and crops copies of the whole canvas.
  if (layout.Cropped) bytes += 2 * canvas * rgb;
  // Room for the allocators' rounding and libheif's smaller buffers.
  bytes *= 1.1;
  return static_cast<std::int64_t>(std::min(bytes, 1e18));
}

}  // namespace tavrel
