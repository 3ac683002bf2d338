// Reading and writing FAT12 floppy volumes.
#include "pc/dos/fat_volume.h"
#include "pc/dos/dos_name.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace pc::dos::fat {

namespace {

    // Size of one directory entry; directory offsets and slot counts here are multiples of it.
    constexpr std::uint32_t EntryBytes = 32;
    // Read-only, hidden, system and volume bits set together mark a long-name entry, so a test has
    // to compare all four bits and not just look for one.
    constexpr std::uint8_t AttrLongName = 0x0F;
    constexpr std::uint8_t AttrVolumeBit = 0x08;
    constexpr std::uint8_t AttrDirectoryBit = 0x10;
    // Directories nested more than this many levels below the root are refused, which bounds the
    // recursion in read_directory.
    constexpr unsigned MaxDepth = 32;

    // There is no bounds check: the caller must know that at + 1 lies inside the span.
    std::uint16_t le16(std::span<std::uint8_t const> b, size_t at)
    {
        return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
    }
    std::uint32_t le32(std::span<std::uint8_t const> b, size_t at)
    {
        // The high half is widened before the shift, because a 16-bit value of 0x8000 or more
        // shifted by 16 would not fit a signed int.
        return le16(b, at) | (std::uint32_t { le16(b, at + 2) } << 16);
    }
    void put16(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v)
    {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void put32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v)
    {
        put16(b, at, v & 0xFFFF);
        put16(b, at + 2, v >> 16);
    }

    bool power_of_two(unsigned v) { return v && (v & (v - 1)) == 0; }

    // kb is the key for standard_geometry and parse_size. It matches the geometry's own size: 2880
    // sectors of 512 bytes are 1440 KB. No two rows share a size, so read_geometry can tell the
    // formats apart by image length.
    struct Standard {
        unsigned kb;
        Geometry g;
    };
    // bytes/sector, sectors/cluster, reserved, FATs, root entries, sectors, media,
    // sectors/FAT, sectors/track, heads.
    Standard const Standards[] = {
        { 160, { 512, 1, 1, 2, 64, 320, 0xFE, 1, 8, 1 } },
        { 180, { 512, 1, 1, 2, 64, 360, 0xFC, 2, 9, 1 } },
        { 320, { 512, 2, 1, 2, 112, 640, 0xFF, 1, 8, 2 } },
        { 360, { 512, 2, 1, 2, 112, 720, 0xFD, 2, 9, 2 } },
        { 720, { 512, 2, 1, 2, 112, 1440, 0xF9, 3, 9, 2 } },
        { 1200, { 512, 1, 1, 2, 224, 2400, 0xF9, 7, 15, 2 } },
        { 1440, { 512, 1, 1, 2, 224, 2880, 0xF0, 9, 18, 2 } },
        { 2880, { 512, 2, 1, 2, 240, 5760, 0xF0, 9, 36, 2 } },
    };

    // What makes a BPB unusable, or empty when DOS can work with it.
    std::string check(Geometry const& g, size_t image_size)
    {
        // The order of the tests matters: sector size and sectors per cluster are divisors in
        // Geometry's methods, so zeros there must be turned away before image area and cluster
        // count are computed further down.
        if (g.bytes_per_sector != 512)
            return "bytes per sector is " + std::to_string(g.bytes_per_sector) + ", not 512";
        if (!power_of_two(g.sectors_per_cluster) || g.sectors_per_cluster > 64)
            return "sectors per cluster is " + std::to_string(g.sectors_per_cluster);
        if (g.reserved_sectors == 0)
            return "no reserved sector for the boot sector";
        if (g.fat_count == 0 || g.fat_count > 2)
            return "FAT count is " + std::to_string(g.fat_count);
        if (g.root_entries == 0)
            return "no root directory entries";
        if (g.sectors_per_fat == 0)
            return "no sectors per FAT";
        if (g.media < 0xF0)
            return "media byte is not F0-FF";
        if (g.total_sectors == 0 || g.image_bytes() > image_size)
            return "the BPB's " + std::to_string(g.total_sectors) + " sectors do not fit the image's "
                + std::to_string(image_size) + " bytes";
        // On a 1.44M disk the data area starts at sector 1 + 2 * 9 + 14 = 33, which leaves 2847
        // clusters.
        if (g.data_sector() >= g.total_sectors || g.cluster_count() == 0)
            return "no data area";
        if (g.cluster_count() >= 4085)
            return "too many clusters for FAT12";
        // An entry takes a byte and a half, so nine FAT sectors hold 9 * 512 * 2 / 3 = 3072
        // entries, enough for 2847 clusters plus the two reserved ones. This keeps next() and
        // set_fat() inside the FAT for each valid cluster number.
        if ((std::uint64_t { g.sectors_per_fat } * g.bytes_per_sector * 2) / 3 < g.cluster_count() + 2)
            return "the FAT is too small for the disk";
        return {};
    }

    // Turns an image into the Volume's label and tree. read_directory decodes entries and recurses
    // into subdirectories, while read_file collects file contents; both follow the FAT through
    // next() and report trouble through note(). The raw accessors do not check bounds, so the
    // geometry must already have passed check().
    class Reader {
    public:
        // Only a view and references are kept: the image and the volume must outlive the reader,
        // and v.geometry must be filled in before anything is read.
        Reader(std::span<std::uint8_t const> image, Volume& v)
            : m_image(image)
            , m_v(v)
            , m_g(v.geometry)
        {
        }

        void note(std::string problem)
        {
            // Only the first problem is kept; reading goes on after it, so later ones are dropped.
            if (m_v.damage.empty())
                m_v.damage = std::move(problem);
        }

        std::uint32_t next(std::uint32_t cluster) const
        {
            // Two 12-bit entries share three bytes. Cluster 5 starts at byte 5 * 3 / 2 = 7 of the
            // FAT and, being odd, takes the upper 12 bits of the word there; cluster 4 starts at
            // byte 6 and takes the lower 12.
            size_t at = std::size_t { m_g.reserved_sectors } * m_g.bytes_per_sector + cluster * 3 / 2;
            std::uint32_t v = le16(m_image, at);
            return (cluster & 1) ? v >> 4 : v & 0xFFF;
        }
        // Cluster numbers start at 2, so 2847 clusters are numbered 2 to 2848. Free entries (0)
        // and end marks both fall outside.
        bool in_data(std::uint32_t c) const { return c >= 2 && c < m_g.cluster_count() + 2; }
        static bool end_of_chain(std::uint32_t c) { return c >= 0xFF8; }
        // Call this only with a number that passed in_data(), since c - 2 would wrap for 0 or 1.
        // On a 1.44M disk cluster 5 is sector 33 + 3 = 36, byte 18432.
        std::span<std::uint8_t const> cluster(std::uint32_t c) const
        {
            size_t at = (m_g.data_sector() + std::size_t { c - 2 } * m_g.sectors_per_cluster) * m_g.bytes_per_sector;
            return m_image.subspan(at, m_g.cluster_bytes());
        }
        // Claims a cluster for one file; a second claim is a cross-link.
        void claim(std::uint32_t c, std::string const& who)
        {
            // The set covers the whole volume. Callers test their own chain for a repeat first, so
            // a loop is reported as a loop and not as a cross-link with itself.
            if (!m_owner.insert(c).second)
                note("cross-linked cluster " + std::to_string(c) + " in " + who);
        }

        // Fills n.data from the chain, with n.size deciding how many clusters are wanted.
        // read_directory has already limited n.size to the data area, which bounds both the buffer
        // and the loop.
        void read_file(Node& n, std::uint32_t start, std::string const& path)
        {
            std::uint32_t const cs = m_g.cluster_bytes();
            // Rounds up: 1500 bytes in 512-byte clusters need (1500 + 511) / 512 = 3.
            std::uint32_t const needed = (n.size + cs - 1) / cs;
            // The buffer gets its full size at once, so whatever the chain fails to reach stays
            // zero.
            n.data.assign(n.size, '\0');
            std::set<std::uint32_t> seen;
            std::uint32_t c = start;
            for (std::uint32_t i = 0; i < needed; ++i) {
                // Must come before cluster() and next(), which would index outside the image for a
                // bad number. A start of 0 on a file with a size is caught here too.
                if (!in_data(c)) {
                    n.unreadable_from = i * cs;
                    note(path + ": chain leaves the disk at cluster " + std::to_string(c));
                    return;
                }
                // DOS follows the chain only as far as the size asks, so a loop repeats
                // clusters but never runs on.
                if (!seen.insert(c).second)
                    note(path + ": chain loops at cluster " + std::to_string(c));
                else
                    claim(c, path);
                auto bytes = cluster(c);
                // The last cluster is usually used in part: for 1500 bytes the third one gives
                // 1500 - 1024 = 476.
                std::uint32_t take = std::min(cs, n.size - i * cs);
                std::memcpy(n.data.data() + std::size_t { i } * cs, bytes.data(), take);
                c = next(c);
                // An end mark is no data cluster either; testing it here reports a short chain as
                // such and not as one leaving the disk. A 1500-byte file with a single cluster
                // becomes unreadable from byte 512.
                if (end_of_chain(c) && i + 1 < needed) {
                    n.unreadable_from = (i + 1) * cs;
                    note(path + ": chain ends before the file's size");
                    return;
                }
            }
            // By now c is the FAT entry behind the last cluster used, which must be an end mark.
            // An empty file never entered the loop, so c is still its start, which must be 0.
            if (needed == 0 ? start != 0 : !end_of_chain(c))
                note(path + ": chain longer than the file");
        }

        // A directory's bytes: the root's fixed sectors, or a subdirectory's chain with each
        // cluster taken once.
        std::vector<std::uint8_t> directory_bytes(std::uint32_t start, std::string const& path)
        {
            // Start 0 stands for the root, which lies in fixed sectors ahead of the data area; it
            // owns no clusters, so nothing is claimed.
            if (start == 0) {
                auto root = m_image.subspan(std::size_t { m_g.root_sector() } * m_g.bytes_per_sector,
                    std::size_t { m_g.root_entries } * EntryBytes);
                return { root.begin(), root.end() };
            }
            std::vector<std::uint8_t> out;
            std::set<std::uint32_t> seen;
            // A subdirectory's entry gives no length to go by, so the chain alone decides how much
            // is read. On damage the clusters gathered so far are still returned.
            for (std::uint32_t c = start; !end_of_chain(c); c = next(c)) {
                if (!in_data(c)) {
                    note(path + ": directory chain leaves the disk at cluster " + std::to_string(c));
                    break;
                }
                if (!seen.insert(c).second) {
                    note(path + ": directory chain loops");
                    break;
                }
                claim(c, path);
                auto bytes = cluster(c);
                out.insert(out.end(), bytes.begin(), bytes.end());
            }
            return out;
        }

        // Decodes one directory into out, start 0 being the root. Entries that cannot be kept are
        // noted and skipped, while a file with damaged contents is still listed.
        void read_directory(std::vector<Node>& out, std::uint32_t start, std::string const& path, unsigned depth)
        {
            auto bytes = directory_bytes(start, path);
            std::set<std::string> names;
            for (size_t at = 0; at + EntryBytes <= bytes.size(); at += EntryBytes) {
                std::span<std::uint8_t const> e(bytes.data() + at, EntryBytes);
                if (e[0] == 0x00)
                    break; // DOS stops at the first never-used entry
                // 0xE5 marks a deleted entry; live ones may follow, so the scan goes on.
                if (e[0] == 0xE5)
                    continue;
                std::uint8_t attr = e[11];
                // Has to precede the volume test, because long-name entries carry the volume bit
                // as well.
                if ((attr & AttrLongName) == AttrLongName)
                    continue;
                if (attr & AttrVolumeBit) {
                    // Only the root can name the volume, and the first label that is not blank
                    // wins.
                    if (start == 0 && m_v.label.empty() && !(attr & AttrDirectoryBit)) {
                        // A label runs through the name and extension fields as one string of 11
                        // bytes, without a dot.
                        std::string label(reinterpret_cast<char const*>(e.data()), 11);
                        // 0x05 stands for a real first byte of 0xE5, which would otherwise read as
                        // deleted.
                        if (label[0] == 0x05)
                            label[0] = static_cast<char>(0xE5);
                        while (!label.empty() && label.back() == ' ')
                            label.pop_back();
                        m_v.label = label;
                    }
                    continue;
                }
                // Skips the "." and ".." links, which would lead the recursion back up;
                // Writer::fill makes new ones.
                if (e[0] == '.')
                    continue;
                Node n;
                std::string base(reinterpret_cast<char const*>(e.data()), 8);
                std::string ext(reinterpret_cast<char const*>(e.data() + 8), 3);
                if (base[0] == 0x05)
                    base[0] = static_cast<char>(0xE5);
                while (!base.empty() && base.back() == ' ')
                    base.pop_back();
                while (!ext.empty() && ext.back() == ' ')
                    ext.pop_back();
                // The fields are padded with blanks: "README  " and "TXT" become "README.TXT", and
                // a blank extension leaves no dot.
                n.name = ext.empty() ? base : base + "." + ext;
                // Keeps read-only, hidden, system, directory and archive, and drops the two
                // undefined high bits.
                n.attributes = static_cast<std::uint8_t>(attr & 0x37);
                n.time = le16(e, 22);
                n.date = le16(e, 24);
                std::uint32_t first = le16(e, 26);
                std::string child_path = path + "\\" + n.name;
                // A name the host folder cannot carry, or one given twice, would be lost on
                // a rewrite; the disk stays as it is.
                auto folded = host_name_to_dos(n.name);
                if (!folded || *folded != n.name || !names.insert(n.name).second) {
                    note(child_path + ": a name DOS cannot use");
                    continue;
                }
                if (n.directory()) {
                    // The root has depth 0, so 32 levels of subdirectories can be read below it.
                    // The set also refuses a second entry leading to a directory already visited.
                    if (depth >= MaxDepth || !in_data(first) || m_directories.contains(first)) {
                        note(child_path + ": directory points outside the disk or at another one");
                        continue;
                    }
                    // Recorded before the recursion, so that a descendant pointing back at this
                    // directory is refused instead of followed.
                    m_directories.insert(first);
                    read_directory(n.children, first, child_path, depth + 1);
                } else {
                    n.size = le32(e, 28);
                    // The size cannot exceed the data area: the chain check below catches
                    // the rest, this keeps the buffer to the disk's own size.
                    if (n.size > m_g.cluster_count() * m_g.cluster_bytes()) {
                        note(child_path + ": size larger than the disk");
                        n.size = m_g.cluster_count() * m_g.cluster_bytes();
                    }
                    read_file(n, first, child_path);
                }
                out.push_back(std::move(n));
            }
        }

    private:
        std::span<std::uint8_t const> m_image;
        Volume& m_v;
        Geometry const& m_g;
        // Clusters taken so far by files and subdirectories across the volume; filled by claim().
        std::set<std::uint32_t> m_owner;
        // Start clusters of the subdirectories entered so far.
        std::set<std::uint32_t> m_directories;
    };

    // Lays a tree out on a zeroed image. fill() allocates each node, writes its entry and copies
    // its contents, going down into subdirectories. Only the first FAT is written and the root's
    // entries go to the caller's buffer; write_volume copies both into place afterwards.
    class Writer {
    public:
        Writer(Geometry const& g, std::vector<std::uint8_t>& image)
            : m_g(g)
            , m_image(image)
        {
        }

        void set_fat(std::uint32_t c, std::uint32_t v)
        {
            size_t at = std::size_t { m_g.reserved_sectors } * m_g.bytes_per_sector + c * 3 / 2;
            // The word also holds four bits of the neighbouring entry, so it is read, changed in
            // 12 bits and put back. An odd cluster keeps the low four bits, an even one the high
            // four.
            std::uint32_t old = m_image[at] | (m_image[at + 1] << 8);
            old = (c & 1) ? ((old & 0x000F) | (v << 4)) : ((old & 0xF000) | (v & 0xFFF));
            put16(m_image, at, old);
        }
        size_t cluster_offset(std::uint32_t c) const
        {
            return (m_g.data_sector() + std::size_t { c - 2 } * m_g.sectors_per_cluster) * m_g.bytes_per_sector;
        }
        // Allocates a contiguous chain for bytes (at least one cluster when at_least_one);
        // 0 for an empty file, nullopt when the disk is full.
        std::optional<std::uint32_t> allocate(std::uint32_t bytes, bool at_least_one)
        {
            std::uint32_t n = (bytes + m_g.cluster_bytes() - 1) / m_g.cluster_bytes();
            if (n == 0 && at_least_one)
                n = 1;
            if (n == 0)
                return 0;
            // The highest cluster is cluster_count() + 1, so m_next + n may just reach
            // cluster_count() + 2. Nothing is changed when the request does not fit.
            if (m_next + n > m_g.cluster_count() + 2)
                return std::nullopt;
            std::uint32_t first = m_next;
            // Each cluster points at the next and the last gets the end mark: three clusters from
            // 2 give 2 to 3, 3 to 4 and 4 to 0xFFF.
            for (std::uint32_t i = 0; i < n; ++i)
                set_fat(first + i, i + 1 < n ? first + i + 1 : 0xFFF);
            m_next += n;
            return first;
        }

        // Encodes one 32-byte entry at e. The name is split at its first dot, cut to 8 and 3
        // characters and padded with blanks; a leading dot does not split. Numbers are stored low
        // byte first.
        static void entry(std::uint8_t* e, std::string const& name, std::uint8_t attr, std::uint16_t time,
            std::uint16_t date, std::uint32_t first, std::uint32_t size)
        {
            std::memset(e, ' ', 11);
            auto dot = name.find('.');
            std::string base = name.substr(0, dot == 0 ? name.size() : std::min(dot, name.size()));
            std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
            if (name == "." || name == "..")
                base = name, ext.clear();
            std::memcpy(e, base.data(), std::min<size_t>(base.size(), 8));
            std::memcpy(e + 8, ext.data(), std::min<size_t>(ext.size(), 3));
            // A first byte of 0xE5 would mark the entry as deleted, so it is stored as 0x05;
            // read_directory turns it back.
            if (e[0] == 0xE5)
                e[0] = 0x05;
            e[11] = attr;
            std::memset(e + 12, 0, 10);
            e[22] = static_cast<std::uint8_t>(time);
            e[23] = static_cast<std::uint8_t>(time >> 8);
            e[24] = static_cast<std::uint8_t>(date);
            e[25] = static_cast<std::uint8_t>(date >> 8);
            e[26] = static_cast<std::uint8_t>(first);
            e[27] = static_cast<std::uint8_t>(first >> 8);
            for (int i = 0; i < 4; ++i)
                e[28 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        }

        // Writes the entries of one directory into its bytes, allocating each child.
        bool fill(std::vector<Node> const& nodes, std::uint8_t* dir, size_t slots, size_t used,
            std::uint32_t self, std::string& why)
        {
            // Checked before anything in this directory is allocated. used counts slots already
            // taken: the label in the root, the two dot entries elsewhere.
            if (used + nodes.size() > slots) {
                why = self == 0 ? "more files than the root directory holds" : "directory too large";
                return false;
            }
            for (auto const& n : nodes) {
                std::uint8_t* e = dir + used++ * EntryBytes;
                if (n.directory()) {
                    // The two extra entries are "." and "..". Twenty children need 22 * 32 = 704
                    // bytes, which is two clusters of 512.
                    std::uint32_t bytes = static_cast<std::uint32_t>((n.children.size() + 2) * EntryBytes);
                    auto first = allocate(bytes, true);
                    if (!first) {
                        why = "the files do not fit on the disk";
                        return false;
                    }
                    entry(e, n.name, static_cast<std::uint8_t>(n.attributes & ~AttrVolumeBit), n.time, n.date,
                        *first, 0);
                    std::uint32_t clusters = (bytes + m_g.cluster_bytes() - 1) / m_g.cluster_bytes();
                    std::vector<std::uint8_t> sub(std::size_t { clusters } * m_g.cluster_bytes(), 0);
                    entry(sub.data(), ".", AttrDirectoryBit, n.time, n.date, *first, 0);
                    // self is 0 for a child of the root, which is how ".." refers to the root
                    // directory.
                    entry(sub.data() + EntryBytes, "..", AttrDirectoryBit, n.time, n.date, self, 0);
                    // The directory's own clusters are allocated before its children's, since they
                    // need its number for their "..". Its bytes are complete only after this call,
                    // so they are copied to the image afterwards.
                    if (!fill(n.children, sub.data(), sub.size() / EntryBytes, 2, *first, why))
                        return false;
                    std::memcpy(m_image.data() + cluster_offset(*first), sub.data(), sub.size());
                } else {
                    auto first = allocate(static_cast<std::uint32_t>(n.data.size()), false);
                    if (!first) {
                        why = "the files do not fit on the disk";
                        return false;
                    }
                    // The mask drops the directory and volume bits. The size comes from the data
                    // held, not from n.size, so entry and chain agree.
                    entry(e, n.name, static_cast<std::uint8_t>(n.attributes & 0x27), n.time, n.date, *first,
                        static_cast<std::uint32_t>(n.data.size()));
                    if (!n.data.empty())
                        std::memcpy(m_image.data() + cluster_offset(*first), n.data.data(), n.data.size());
                }
            }
            return true;
        }

    private:
        Geometry const& m_g;
        std::vector<std::uint8_t>& m_image;
        // The lowest cluster not yet given out. It only moves up and nothing is freed, which is
        // why each chain is contiguous.
        std::uint32_t m_next = 2;
    };

    void write_bpb(std::vector<std::uint8_t>& b, Geometry const& g)
    {
        put16(b, 11, g.bytes_per_sector);
        b[13] = g.sectors_per_cluster;
        put16(b, 14, g.reserved_sectors);
        b[16] = g.fat_count;
        put16(b, 17, g.root_entries);
        // The 16-bit count is used when it fits and the 32-bit one at offset 32 is then 0;
        // read_geometry looks at the second only when the first is 0.
        put16(b, 19, g.total_sectors <= 0xFFFF ? g.total_sectors : 0);
        b[21] = g.media;
        put16(b, 22, g.sectors_per_fat);
        put16(b, 24, g.sectors_per_track);
        put16(b, 26, g.heads);
        put32(b, 28, 0);
        put32(b, 32, g.total_sectors > 0xFFFF ? g.total_sectors : 0);
    }

    // A boot sector of our own for a new disk: a BPB, the extended fields and code that
    // hands the boot on to the next device, as a data disk's boot sector does.
    std::vector<std::uint8_t> fresh_boot(Geometry const& g, std::uint32_t serial)
    {
        std::vector<std::uint8_t> b(512, 0);
        // A short jump over the BPB: it counts from offset 2, and 2 + 0x3C = 62 is where the code
        // below starts. The 0xEB is also what read_geometry takes as the sign of a BPB.
        b[0] = 0xEB;
        b[1] = 0x3C;
        b[2] = 0x90;
        std::memcpy(b.data() + 3, "MSDOS5.0", 8);
        write_bpb(b, g);
        b[36] = 0x00; // drive number
        b[38] = 0x29; // the serial, label and type fields follow
        put32(b, 39, serial);
        std::memcpy(b.data() + 43, "NO NAME    ", 11);
        std::memcpy(b.data() + 54, "FAT12   ", 8);
        // INT 18h: no system on this disk, try the next boot device; then halt.
        b[62] = 0xCD;
        b[63] = 0x18;
        // A jump back by its own two bytes, repeating forever should INT 18h return.
        b[64] = 0xEB;
        b[65] = 0xFE;
        // The signature that ends a boot sector.
        b[510] = 0x55;
        b[511] = 0xAA;
        return b;
    }

    // An FNV-1a hash over the label and each node's name and data. Times and attributes do not
    // enter, but the order of the nodes does.
    std::uint32_t content_serial(Volume const& v)
    {
        // Deterministic: the same files give the same serial number.
        std::uint32_t h = 2166136261u;
        auto mix = [&h](std::string_view s) {
            for (unsigned char c : s)
                h = (h ^ c) * 16777619u;
        };
        mix(v.label);
        // An explicit stack replaces recursion; its pointers refer into v, which does not change
        // meanwhile.
        std::vector<Node const*> stack;
        for (auto const& n : v.root)
            stack.push_back(&n);
        while (!stack.empty()) {
            auto const* n = stack.back();
            stack.pop_back();
            mix(n->name);
            mix(n->data);
            for (auto const& c : n->children)
                stack.push_back(&c);
        }
        return h;
    }

}

std::optional<Geometry> standard_geometry(unsigned kb)
{
    for (auto const& s : Standards)
        if (s.kb == kb)
            return s.g;
    return std::nullopt;
}

std::optional<unsigned> parse_size(std::string_view text)
{
    std::string t(text);
    for (char& c : t)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (auto const& s : Standards) {
        std::string k = std::to_string(s.kb);
        // Builds the megabyte spelling for the larger formats: 1440 gives "1" and 440 / 10 = 44,
        // so "1.44", while 1200 gives "1.20" and loses its last zero below. Smaller formats get
        // none and match by kilobytes alone.
        std::string m = s.kb % 10 == 0 && s.kb >= 1200
            ? std::to_string(s.kb / 1000) + "." + std::to_string((s.kb % 1000) / 10) : std::string();
        while (!m.empty() && m.back() == '0')
            m.pop_back();
        if (!m.empty() && m.back() == '.')
            m.pop_back();
        if (t == k || t == k + "K" || t == k + "KB" || (!m.empty() && (t == m + "M" || t == m + "MB")))
            return s.kb;
    }
    return std::nullopt;
}

std::optional<Geometry> read_geometry(std::span<std::uint8_t const> image, std::string& why)
{
    // Besides rejecting other sizes, this guarantees that the boot sector and the first FAT bytes
    // read below exist.
    if (image.size() < MinImageBytes || image.size() > MaxImageBytes) {
        why = "an image of " + std::to_string(image.size()) + " bytes is no floppy of 160K to 2.88M";
        return std::nullopt;
    }
    Geometry g;
    g.bytes_per_sector = le16(image, 11);
    g.sectors_per_cluster = image[13];
    g.reserved_sectors = le16(image, 14);
    g.fat_count = image[16];
    g.root_entries = le16(image, 17);
    g.total_sectors = le16(image, 19) ? le16(image, 19) : le32(image, 32);
    g.media = image[21];
    g.sectors_per_fat = le16(image, 22);
    g.sectors_per_track = le16(image, 24);
    g.heads = le16(image, 26);
    std::string problem = check(g, image.size());
    if (problem.empty())
        return g;
    // The first DOS formats carry no BPB (their boot sector starts without the jump that
    // leads over one); DOS knows them by the media byte at the start of the FAT, which must
    // agree with the image's size.
    bool has_bpb = image[0] == 0xEB || image[0] == 0xE9;
    for (auto const& s : Standards) {
        if (has_bpb)
            break;
        // With one reserved sector of 512 bytes in each standard format, the FAT starts at byte
        // 512. It opens with the media byte followed by two bytes of 0xFF.
        if (image.size() == s.g.image_bytes() && image[512] == s.g.media && image[513] == 0xFF
            && image[514] == 0xFF)
            return s.g;
    }
    why = "bad boot sector: " + problem;
    return std::nullopt;
}

std::optional<Volume> read_volume(std::span<std::uint8_t const> image, std::string& why)
{
    auto g = read_geometry(image, why);
    if (!g)
        return std::nullopt;
    Volume v;
    // Set before the reader runs, since it works through a reference to this geometry.
    v.geometry = *g;
    v.boot.assign(image.begin(), image.begin() + 512);
    Reader r(image, v);
    // Damage does not make this fail: the volume is returned with what could be read and the first
    // problem in v.damage.
    r.read_directory(v.root, 0, "", 0);
    return v;
}

bool write_volume(Volume const& volume, std::vector<std::uint8_t>& image, std::string& why)
{
    // Neither the geometry nor volume.damage is checked here; both are up to the caller. After a
    // false return the image may be partly written and must not be used.
    Geometry const& g = volume.geometry;
    // A BPB may claim fewer sectors than any floppy holds (the image around it was bigger);
    // the new image keeps at least a floppy's size, so that it can be read again.
    image.assign(std::max<std::size_t>(g.image_bytes(), MinImageBytes), 0);
    std::vector<std::uint8_t> boot = volume.boot.size() == 512 ? volume.boot : fresh_boot(g, content_serial(volume));
    // Also applied to a kept boot sector, so that the BPB always matches the layout written below.
    write_bpb(boot, g);
    std::string label = volume.label.empty() ? std::string("NO NAME") : volume.label;
    label.resize(11, ' ');
    if (boot[38] == 0x29)
        std::memcpy(boot.data() + 43, label.data(), 11);
    std::memcpy(image.data(), boot.data(), 512);

    Writer w(g, image);
    // Entries 0 and 1 belong to no cluster. For media 0xF0 they come out as the bytes F0 FF FF,
    // the pattern read_geometry looks for on disks without a BPB.
    w.set_fat(0, 0xF00u | g.media);
    w.set_fat(1, 0xFFF);
    std::vector<std::uint8_t> root(std::size_t { g.root_sectors() } * g.bytes_per_sector, 0);
    size_t used = 0;
    if (!volume.label.empty()) {
        std::string name = volume.label;
        name.resize(11, ' ');
        // A first byte of E5 marks a deleted entry; DOS stores such a name with 05.
        if (static_cast<std::uint8_t>(name[0]) == 0xE5)
            name[0] = 0x05;
        // The date 0x21 is 1 January 1980, the earliest DOS can hold: year 0, month 1, day 1. The
        // name is left blank and copied in whole afterwards, as entry() would cut a label without
        // a dot to 8 characters.
        Writer::entry(root.data(), "", AttrVolumeBit, 0, 0x21, 0, 0);
        std::memcpy(root.data(), name.data(), 11);
        used = 1;
    }
    if (!w.fill(volume.root, root.data(), g.root_entries, used, 0, why))
        return false;
    std::memcpy(image.data() + std::size_t { g.root_sector() } * g.bytes_per_sector, root.data(), root.size());
    size_t fat_bytes = std::size_t { g.sectors_per_fat } * g.bytes_per_sector;
    size_t fat0 = std::size_t { g.reserved_sectors } * g.bytes_per_sector;
    // set_fat touches only the first FAT, so the copy is made once all chains are final.
    for (unsigned i = 1; i < g.fat_count; ++i)
        std::memcpy(image.data() + fat0 + i * fat_bytes, image.data() + fat0, fat_bytes);
    return true;
}

std::string label_from_text(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // The cut comes before trailing blanks are removed: "work disks  b" is cut after its first
        // blank and ends as "WORK DISKS". Text of blanks alone gives an empty label, which means
        // none.
        if (out.size() == 11)
            break;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        bool ok = c == ' ' || is_name_char(c);
        out += ok ? c : '_';
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

}
