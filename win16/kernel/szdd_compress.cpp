// Our SZDD compressor: LZSS with lazy matching over hash chains, producing streams that any
// expander of the format reads, and the compressed-name rule that goes with it.
#include "win16/kernel/szdd.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace win16 {

namespace {

    constexpr std::size_t Window = 4096;
    constexpr unsigned FirstWindowPos = 0xFF0;
    constexpr std::size_t MinMatch = 3;
    constexpr std::size_t MaxMatch = 18;
    // A match may reach back one byte less than the window, so the source byte is always still
    // in it when the copy starts, however an expander orders its reads and writes.
    constexpr std::size_t MaxDistance = Window - 1;
    constexpr int ChainLimit = 64;
    constexpr std::size_t HashSize = 1 << 14;
    constexpr int None = -1;

    unsigned hash3(BYTE const* p)
    {
        return ((p[0] << 6) ^ (p[1] << 3) ^ p[2] ^ (p[0] << 11)) & (HashSize - 1);
    }

    class Matcher {
    public:
        explicit Matcher(std::span<BYTE const> data)
            : m_data(data)
            , m_head(HashSize, None)
            , m_prev(Window, None)
        {
        }

        // Records position i as a match candidate for later positions.
        void insert(std::size_t i)
        {
            if (i + MinMatch > m_data.size())
                return;
            unsigned h = hash3(m_data.data() + i);
            m_prev[i & (Window - 1)] = m_head[h];
            m_head[h] = static_cast<int>(i);
        }

        // The longest earlier match for position i within the window: length (0 if under three)
        // and its start.
        std::size_t longest(std::size_t i, std::size_t& match_pos) const
        {
            std::size_t avail = std::min(MaxMatch, m_data.size() - i);
            if (avail < MinMatch)
                return 0;
            BYTE const* cur = m_data.data() + i;
            std::size_t best = 0;
            int cand = m_head[hash3(cur)];
            for (int steps = 0; cand != None && steps < ChainLimit; ++steps) {
                std::size_t c = static_cast<std::size_t>(cand);
                if (c >= i || i - c > MaxDistance)
                    break;
                BYTE const* p = m_data.data() + c;
                if (p[best] == cur[best] && p[0] == cur[0]) {
                    std::size_t len = 0;
                    while (len < avail && p[len] == cur[len])
                        ++len;
                    if (len > best) {
                        best = len;
                        match_pos = c;
                        if (len == avail)
                            break;
                    }
                }
                int next = m_prev[c & (Window - 1)];
                // A slot reused by a newer position ends the chain.
                if (next != None && static_cast<std::size_t>(next) >= c)
                    break;
                cand = next;
            }
            return best >= MinMatch ? best : 0;
        }

    private:
        std::span<BYTE const> m_data;
        std::vector<int> m_head;
        std::vector<int> m_prev;
    };

    class GroupWriter {
    public:
        explicit GroupWriter(std::vector<BYTE>& out)
            : m_out(out)
        {
        }

        void literal(BYTE b)
        {
            start_item();
            m_out[m_flag_at] |= static_cast<BYTE>(1u << m_items);
            m_out.push_back(b);
            ++m_items;
        }

        // A copy of len bytes from the output position src (counted from the first byte).
        void copy(std::size_t src, std::size_t len)
        {
            start_item();
            unsigned pos = static_cast<unsigned>((FirstWindowPos + src) & (Window - 1));
            m_out.push_back(static_cast<BYTE>(pos & 0xFF));
            m_out.push_back(static_cast<BYTE>(((pos >> 4) & 0xF0) | (len - MinMatch)));
            ++m_items;
        }

    private:
        void start_item()
        {
            if (m_items == 8 || m_flag_at == npos) {
                m_flag_at = m_out.size();
                m_out.push_back(0);
                m_items = 0;
            }
        }

        static constexpr std::size_t npos = static_cast<std::size_t>(-1);
        std::vector<BYTE>& m_out;
        std::size_t m_flag_at = npos;
        unsigned m_items = 0;
    };

}

std::vector<BYTE> szdd_compress(std::span<BYTE const> data, char last_char)
{
    std::vector<BYTE> out(SzddHeaderSize);
    out.reserve(SzddHeaderSize + data.size() + data.size() / 8 + 16);
    SzddHeader header;
    header.mode = SzddModeLzss;
    header.last_char = last_char;
    header.length = static_cast<DWORD>(data.size());
    write_szdd_header(header, out.data());

    Matcher matcher(data);
    GroupWriter groups(out);
    std::size_t i = 0;
    std::size_t match_pos = 0;
    std::size_t len = matcher.longest(i, match_pos);
    while (i < data.size()) {
        if (len == 0) {
            groups.literal(data[i]);
            matcher.insert(i);
            ++i;
            len = matcher.longest(i, match_pos);
            continue;
        }
        // One step of lazy evaluation: a longer match at the next byte wins over this one.
        matcher.insert(i);
        std::size_t next_pos = 0;
        std::size_t next_len = len < MaxMatch ? matcher.longest(i + 1, next_pos) : 0;
        if (next_len > len) {
            groups.literal(data[i]);
            ++i;
            len = next_len;
            match_pos = next_pos;
            continue;
        }
        groups.copy(match_pos, len);
        for (std::size_t k = 1; k < len; ++k)
            matcher.insert(i + k);
        i += len;
        len = matcher.longest(i, match_pos);
    }
    return out;
}

std::string szdd_compressed_name(std::string_view name, char* replaced)
{
    std::string result(name);
    std::size_t base = result.find_last_of("/\\:");
    base = base == std::string::npos ? 0 : base + 1;
    std::size_t dot = result.rfind('.');
    if (replaced)
        *replaced = 0;
    if (dot == std::string::npos || dot < base) {
        result += "._";
        return result;
    }
    std::size_t ext_len = result.size() - dot - 1;
    if (ext_len >= 3) {
        if (replaced)
            *replaced = result[dot + 3];
        result[dot + 3] = '_';
        result.resize(dot + 4);
    } else {
        result += '_';
    }
    return result;
}

std::string szdd_expanded_name(std::string_view name, char last_char)
{
    std::string result(name);
    if (last_char == 0 || result.empty() || result.back() != '_')
        return result;
    bool lower = false;
    for (std::size_t i = result.size() - 1; i-- > 0;) {
        unsigned char c = static_cast<unsigned char>(result[i]);
        if (std::isalpha(c)) {
            lower = std::islower(c);
            break;
        }
    }
    unsigned char c = static_cast<unsigned char>(last_char);
    result.back() = static_cast<char>(lower ? std::tolower(c) : std::toupper(c));
    return result;
}

}
