// FAT12 floppy images: the input is laid over the start of a formatted image holding a few
// files and a folder (the boot sector, both FATs and the root directory lie there), the
// image's size taken from the BPB's sector count when it names one DOS allows. Invariants:
// no crash, loop or leak; a clean volume written out again reads back the same.
#include "fuzz/fuzz_support.h"
#include "pc/dos/fat_volume.h"

#include <cstring>

namespace {

namespace fat = pc::dos::fat;

// A small volume of every kind of entry, laid out on the geometry.
std::vector<std::uint8_t> base_image(fat::Geometry const& g)
{
    fat::Volume v;
    v.geometry = g;
    v.label = "FUZZ DISK";
    fat::Node readme { "README.TXT", 0x20, 0x6000, 0x2A21, 0, std::string(700, 'r'), {}, {} };
    readme.size = static_cast<std::uint32_t>(readme.data.size());
    fat::Node sys { "IO.SYS", 0x07, 0, 0x2A21, 3, "sys", {}, {} };
    fat::Node inner { "DEEP.DRV", 0x20, 0, 0x2A21, 0, std::string(1500, 'd'), {}, {} };
    inner.size = static_cast<std::uint32_t>(inner.data.size());
    fat::Node folder { "SYSTEM", 0x10, 0, 0x2A21, 0, {}, {}, { inner } };
    v.root = { sys, readme, folder };
    std::vector<std::uint8_t> image;
    std::string why;
    if (!fat::write_volume(v, image, why)) {
        image.assign(g.image_bytes(), 0);
    }
    return image;
}

bool same_tree(std::vector<fat::Node> const& a, std::vector<fat::Node> const& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto const& x = a[i];
        auto const& y = b[i];
        if (x.name != y.name || x.attributes != y.attributes || x.time != y.time || x.date != y.date
            || x.directory() != y.directory() || (!x.directory() && (x.size != y.size || x.data != y.data))
            || !same_tree(x.children, y.children))
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    unsigned kb = 160;
    if (size >= 0x15) {
        unsigned sectors = data[0x13] | (data[0x14] << 8);
        if (sectors * 512 % 1024 == 0 && fat::standard_geometry(sectors / 2))
            kb = sectors / 2;
    }
    static std::vector<std::uint8_t> bases[2881];
    auto& base = bases[kb];
    if (base.empty())
        base = base_image(*fat::standard_geometry(kb));
    std::vector<std::uint8_t> image = base;
    std::memcpy(image.data(), data, std::min(size, image.size()));

    std::string why;
    (void)fat::read_geometry(image, why);
    auto volume = fat::read_volume(image, why);
    if (!volume) {
        FUZZ_CHECK(!why.empty(), "an unreadable volume without a reason");
        return 0;
    }
    if (!volume->damage.empty())
        return 0;
    std::vector<std::uint8_t> again;
    std::string write_why;
    if (!fat::write_volume(*volume, again, write_why)) {
        FUZZ_CHECK(!write_why.empty(), "a failed write without a reason");
        return 0;
    }
    std::string back_why;
    auto back = fat::read_volume(again, back_why);
    FUZZ_CHECK(back.has_value(), "a written volume cannot be read: " + back_why);
    FUZZ_CHECK(back->damage.empty(), "a written volume is damaged: " + back->damage);
    FUZZ_CHECK(back->label == volume->label, "the label changed on writing: " + volume->label + " / " + back->label);
    FUZZ_CHECK(same_tree(back->root, volume->root), "the files changed on writing");
    return 0;
}
