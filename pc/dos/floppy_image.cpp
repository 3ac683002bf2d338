// Unpacking a floppy image into a folder drive and packing it back.
#include "pc/dos/floppy_image.h"
#include "pc/dos/file_time.h"
#include "pc/file_io.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace pc::dos {

namespace {

    // Unpacks the DOS date and time words: the year since 1980 sits above bit 9, the month above
    // bit 5 and the day in the low five bits. Date 0x1A81 gives 13, 4 and 1, so 1 April 1993.
    // Fields a disk can hold but a calendar can't are pulled into range, so a zero date becomes 1
    // January 1980.
    fs::file_time_type host_time(std::uint16_t time, std::uint16_t date)
    {
        std::tm tm {};
        tm.tm_year = 80 + (date >> 9);
        tm.tm_mon = std::clamp((date >> 5) & 0x0F, 1, 12) - 1;
        tm.tm_mday = std::clamp(date & 0x1F, 1, 31);
        tm.tm_hour = std::min(time >> 11, 23);
        tm.tm_min = std::min((time >> 5) & 0x3F, 59);
        // Seconds are stored in steps of two; the stored values 30 and 31 would give 60 and 62, so
        // they stop at 58.
        tm.tm_sec = std::min((time & 0x1F) * 2, 58);
        // timegm takes the fields as UTC, so the result does not depend on the host's time zone.
        auto sys = std::chrono::system_clock::from_time_t(timegm(&tm));
        return from_system_time(sys);
    }

    // Nothing comes back when the path is no regular file or cannot be opened. A file that is too
    // large gives zeros one byte past the limit instead, so the caller still has bytes to judge
    // and the size test in commit() turns them down.
    std::optional<std::vector<std::uint8_t>> read_host_file(fs::path const& p)
    {
        std::error_code ec;
        if (!fs::is_regular_file(p, ec))
            return std::nullopt;
        auto size = fs::file_size(p, ec);
        // Anything far larger than a floppy is no floppy; it is not read whole.
        if (ec || size > fat::MaxImageBytes * 2)
            return std::vector<std::uint8_t>(fat::MaxImageBytes + 1, 0);
        std::ifstream in(p, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Builds the keys of the stamp and unreadable maps: the root's empty path adds no backslash,
    // so DOS in the root is "DOS" and a file in it "DOS\A.TXT". unpack and tree_of must build them
    // alike or the stamps are not found.
    std::string join(std::string const& dir, std::string const& name) { return dir.empty() ? name : dir + "\\" + name; }

    // Writes one directory level and calls itself for each subdirectory. It stops at the first
    // failure and leaves what it wrote; the ImageDisk destructor clears that away.
    bool unpack(std::vector<fat::Node> const& nodes, fs::path const& host, std::string const& dos, Drive& drive,
        std::map<std::string, std::uint64_t>& unreadable, std::map<std::string, fs::file_time_type>& stamps)
    {
        for (auto const& n : nodes) {
            fs::path p = host / n.name;
            std::string rel = join(dos, n.name);
            std::error_code ec;
            if (n.directory()) {
                // create_directory also returns false for a directory that already exists; only an
                // error code counts as failure.
                if (!fs::create_directory(p, ec) && ec)
                    return false;
                if (!unpack(n.children, p, rel, drive, unreadable, stamps))
                    return false;
            } else {
                std::ofstream out(p, std::ios::binary | std::ios::trunc);
                out.write(n.data.data(), static_cast<std::streamsize>(n.data.size()));
                // The flush hands the buffered bytes to the host now, so that a full host disk is
                // noticed here and not lost in the close.
                if (!out.flush())
                    return false;
                out.close();
                if (n.unreadable_from)
                    unreadable[rel] = *n.unreadable_from;
            }
            // The time is set last, since writing a file, or adding entries to a directory,
            // changes its time on the host.
            auto t = host_time(n.time, n.date);
            fs::last_write_time(p, t, ec);
            // Read back instead of storing t: the host may round times, and tree_of compares for
            // equality with what the host reports.
            stamps[rel] = fs::last_write_time(p, ec);
            std::uint8_t a = n.attributes & (AttrReadOnly | AttrHidden | AttrSystem | AttrArchive);
            // A directory without bits and a file with just its archive bit count as the plain
            // case and need no call; a read-only file does.
            if (a != (n.directory() ? 0 : AttrArchive) && !drive.set_attributes(rel, a))
                return false;
        }
        return true;
    }

    // Reads the folder back as nodes, recursively. With stamps and original null it takes the
    // drive's listing as it is; otherwise original is the image's node list for this same
    // directory, and null below a directory the image did not have.
    void tree_of(Drive& drive, fs::path const& host, std::string const& dos, std::vector<fat::Node>& out,
        std::map<std::string, fs::file_time_type> const* stamps, std::vector<fat::Node> const* original)
    {
        for (auto const& e : drive.list(host, dos)) {
            fat::Node n;
            n.name = e.name;
            std::string rel = join(dos, e.name);
            n.attributes = e.attributes;
            n.time = e.time;
            n.date = e.date;
            fat::Node const* before = nullptr;
            if (original)
                for (auto const& o : *original)
                    if (o.name == n.name)
                        before = &o;
            std::error_code ec;
            if (stamps && before) {
                auto it = stamps->find(rel);
                // An unchanged host time means the entry was not written since unpacking, so the
                // image's own words return. A month of 0, which host_time turned into January,
                // would otherwise look like a change to same().
                if (it != stamps->end() && fs::last_write_time(e.host, ec) == it->second) {
                    n.time = before->time;
                    n.date = before->date;
                }
            }
            // DOS never shows a directory's archive bit; the image's own stays.
            if (before && before->directory())
                n.attributes |= before->attributes & AttrArchive;
            if (e.directory) {
                tree_of(drive, e.host, rel, n.children, stamps, before ? &before->children : nullptr);
            } else {
                std::ifstream in(e.host, std::ios::binary);
                n.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                n.size = static_cast<std::uint32_t>(n.data.size());
            }
            out.push_back(std::move(n));
        }
        // Entries the image had keep their place in the directory; new ones follow.
        if (original) {
            // An old entry ranks by its index and a new one by the list's size. With A, B in the
            // image and B, C, A in the folder the ranks are 1, 2, 0, which sorts to A, B, C.
            auto rank = [original](fat::Node const& n) {
                for (size_t i = 0; i < original->size(); ++i)
                    if ((*original)[i].name == n.name)
                        return i;
                return original->size();
            };
            // New entries all share one rank, so the sort must be stable to keep them in listing
            // order.
            std::stable_sort(out.begin(), out.end(),
                [&rank](fat::Node const& a, fat::Node const& b) { return rank(a) < rank(b); });
        }
    }

    // Compares by position, so it relies on tree_of having restored the image's order. The size
    // field is left out because the data covers it.
    bool same(std::vector<fat::Node> const& a, std::vector<fat::Node> const& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            auto const& x = a[i];
            auto const& y = b[i];
            if (x.name != y.name || x.attributes != y.attributes || x.time != y.time || x.date != y.date
                || x.data != y.data || !same(x.children, y.children))
                return false;
        }
        return true;
    }

}

std::vector<fat::Node> folder_tree(fs::path const& folder)
{
    Drive drive('A', false);
    drive.insert(folder);
    std::vector<fat::Node> out;
    tree_of(drive, folder, "", out, nullptr, nullptr);
    return out;
}

std::unique_ptr<ImageDisk> ImageDisk::open(fs::path const& image, fs::path const& work, std::string& why)
{
    auto bytes = read_host_file(image);
    if (!bytes) {
        why = image.string() + ": cannot be read";
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. Once m_work is set, each early
    // return below also deletes the working folder through the destructor.
    std::unique_ptr<ImageDisk> disk(new ImageDisk);
    disk->m_image = image;
    disk->m_work = work;
    std::error_code ec;
    fs::remove_all(work, ec);
    // This is false as well when the folder still exists, so files left from an earlier use do not
    // mix with the image's.
    if (!fs::create_directories(work, ec)) {
        why = work.string() + ": cannot be made: " + ec.message();
        return nullptr;
    }
    std::string problem;
    disk->m_volume = fat::read_volume(*bytes, problem);
    // An unusable volume still yields a disk, with an empty folder and the reason in m_damage;
    // mount() then makes the drive fail.
    if (!disk->m_volume) {
        disk->m_damage = problem;
        return disk;
    }
    disk->m_damage = disk->m_volume->damage;
    Drive drive('A', false);
    drive.insert(work);
    if (!unpack(disk->m_volume->root, work, "", drive, disk->m_unreadable, disk->m_stamps)) {
        why = work.string() + ": cannot be written";
        return nullptr;
    }
    return disk;
}

// Changes not committed by now are lost with the folder. The error code form keeps remove_all from
// throwing out of a destructor.
ImageDisk::~ImageDisk()
{
    std::error_code ec;
    fs::remove_all(m_work, ec);
}

// The drive works on m_work itself, so this object must outlive the drive's use of the folder.
void ImageDisk::mount(Drive& drive, std::string const& id) const
{
    drive.insert(m_work, id);
    if (!m_volume) {
        drive.set_unreadable(true);
        drive.set_write_protected(true);
        return;
    }
    drive.set_volume_label(m_volume->label);
    // FIXME: the drive counts bytes, not clusters, so a disk filled with many small files
    // can take more than its clusters hold; the commit then refuses and says so.
    auto const& g = m_volume->geometry;
    // The count is widened before multiplying; 2847 clusters of 512 bytes give 1457664.
    drive.set_capacity(std::uint64_t { g.cluster_count() } * g.cluster_bytes());
    drive.set_write_protected(damaged());
    drive.set_unreadable_from(m_unreadable);
}

bool ImageDisk::commit(std::string& why)
{
    // Returning here also guarantees that m_volume holds a value for the code below.
    if (damaged())
        return true;
    Drive drive('A', false);
    drive.insert(m_work);
    std::vector<fat::Node> now;
    tree_of(drive, m_work, "", now, &m_stamps, &m_volume->root);
    if (same(now, m_volume->root))
        return true;
    // The new tree goes into a copy, so a failed write leaves m_volume matching the image on the
    // host.
    fat::Volume v = *m_volume;
    v.root = std::move(now);
    std::vector<std::uint8_t> bytes;
    if (!fat::write_volume(v, bytes, why)) {
        why = m_image.filename().string() + ": " + why + "; the image stays as it was";
        return false;
    }
    // A longer image file (a track or two past the BPB's sectors) keeps its tail.
    auto old = read_host_file(m_image);
    // With 1474560 bytes packed and a file of 1483776, the last 9216 are carried over. The upper
    // limit shuts out the zeros read_host_file gives for an oversized file.
    if (old && old->size() > bytes.size() && old->size() <= fat::MaxImageBytes)
        bytes.insert(bytes.end(), old->begin() + static_cast<std::ptrdiff_t>(bytes.size()), old->end());
    if (!write_file_atomically(m_image,
            std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()), why))
        return false;
    m_volume->root = std::move(v.root);
    m_stamps.clear();
    return true;
}

}
