// SZDD expansion: header recognition, the LZSS decoder with the format's 4096-byte window,
// and the copy that expands a compressed stream or passes any other file through.
#include "win16/kernel/szdd.h"

#include <algorithm>
#include <cstring>

namespace win16 {

namespace {

    constexpr BYTE Magic[8] = { 'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33 };

    constexpr std::size_t Window = 4096;
    // The window starts filled with blanks, and the first byte goes to position 0xFF0.
    constexpr BYTE WindowFill = 0x20;
    constexpr unsigned FirstWindowPos = 0xFF0;
    constexpr std::size_t InChunk = 64 * 1024;
    constexpr std::size_t OutChunk = 64 * 1024;
    // One flag byte and eight two-byte copy items: what a whole group can take.
    constexpr std::size_t GroupIn = 17;
    // Eight copies of the longest length: what a whole group can give.
    constexpr std::size_t GroupOut = 8 * 18;
    // The decoded history sits in front of each chunk, and a group may run past the chunk's end.
    constexpr std::size_t OutBuf = Window + OutChunk + GroupOut;

}

bool parse_szdd_header(std::span<BYTE const> bytes, SzddHeader& header)
{
    if (bytes.size() < SzddHeaderSize || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0)
        return false;
    header.mode = bytes[8];
    header.last_char = static_cast<char>(bytes[9]);
    header.length = static_cast<DWORD>(bytes[10]) | static_cast<DWORD>(bytes[11]) << 8
        | static_cast<DWORD>(bytes[12]) << 16 | static_cast<DWORD>(bytes[13]) << 24;
    return true;
}

void write_szdd_header(SzddHeader const& header, BYTE out[SzddHeaderSize])
{
    std::memcpy(out, Magic, sizeof Magic);
    out[8] = header.mode;
    out[9] = static_cast<BYTE>(header.last_char);
    for (int i = 0; i < 4; ++i)
        out[10 + i] = static_cast<BYTE>(header.length >> (8 * i));
}

long MemoryReader::read(std::span<BYTE> buf)
{
    std::size_t n = std::min(buf.size(), m_bytes.size() - m_pos);
    if (n)
        std::memcpy(buf.data(), m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<long>(n);
}

bool VectorWriter::write(std::span<BYTE const> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return true;
}

SzddDecoder::SzddDecoder(ByteReader& in, DWORD length)
    : m_in(in)
    , m_length(length)
    , m_inbuf(new BYTE[InChunk])
    , m_outbuf(new BYTE[OutBuf])
    , m_out_pos(Window)
    , m_wbase(FirstWindowPos)
{
    std::memset(m_outbuf.get(), WindowFill, Window);
    if (m_length == 0)
        m_status = SzddStatus::Done;
}

SzddDecoder::~SzddDecoder() = default;

bool SzddDecoder::refill()
{
    if (m_in_eof)
        return false;
    std::size_t left = m_in_end - m_in_pos;
    std::memmove(m_inbuf.get(), m_inbuf.get() + m_in_pos, left);
    m_in_pos = 0;
    m_in_end = left;
    long n = m_in.read(std::span(m_inbuf.get() + left, InChunk - left));
    if (n < 0) {
        m_status = SzddStatus::ReadError;
        m_in_eof = true;
        return false;
    }
    if (n == 0) {
        m_in_eof = true;
        return false;
    }
    m_in_end += static_cast<std::size_t>(n);
    return true;
}

bool SzddDecoder::take(BYTE& b)
{
    if (m_in_pos == m_in_end && !refill())
        return false;
    b = m_inbuf[m_in_pos++];
    return true;
}

std::span<BYTE const> SzddDecoder::next()
{
    if (m_status != SzddStatus::Running)
        return {};
    if (m_out_pos > Window) {
        // Keep the last 4096 bytes as history; every later copy reaches back at most that far.
        std::size_t shift = m_out_pos - Window;
        std::memmove(m_outbuf.get(), m_outbuf.get() + shift, Window);
        m_out_pos = Window;
        m_wbase = static_cast<unsigned>((m_wbase + shift) & 0xFFF);
    }
    std::size_t start = m_out_pos;
    std::size_t remaining = m_length - m_produced;
    decode(Window + OutChunk, start + std::min(remaining, OutChunk + GroupOut));
    std::size_t got = m_out_pos - start;
    m_produced += static_cast<DWORD>(got);
    if (m_produced == m_length)
        m_status = SzddStatus::Done;
    else if (m_status == SzddStatus::Running && m_in_eof && m_in_pos == m_in_end && got == 0)
        m_status = SzddStatus::Truncated;
    return std::span<BYTE const>(m_outbuf.get() + start, got);
}

// Decodes until the output reaches chunk_end (a group may run past it) or length_end (never
// passed), or the input ends.
void SzddDecoder::decode(std::size_t chunk_end, std::size_t length_end)
{
    BYTE* out = m_outbuf.get();
    std::size_t o = m_out_pos;
    unsigned wbase = m_wbase;

    auto copy = [&](BYTE b0, BYTE b1, std::size_t limit) {
        unsigned pos = b0 | ((b1 & 0xF0u) << 4);
        std::size_t len = (b1 & 0x0Fu) + 3;
        // The window byte at pos was written (o - dist) outputs ago; a distance of 0 means
        // the byte about to be overwritten, 4096 back.
        std::size_t dist = (static_cast<unsigned>(wbase + o) - pos) & 0xFFF;
        if (dist == 0)
            dist = Window;
        len = std::min(len, limit - o);
        BYTE const* src = out + o - dist;
        BYTE* dst = out + o;
        std::size_t k = 0;
        if (dist >= 16) {
            std::memcpy(dst, src, 16);
            k = 16;
        }
        for (; k < len; ++k)
            dst[k] = src[k];
        o += len;
    };

    while (o < chunk_end && o < length_end) {
        if (m_flag_bits == 0 && m_in_end - m_in_pos >= GroupIn && length_end - o >= GroupOut) {
            BYTE const* in = m_inbuf.get() + m_in_pos;
            unsigned flags = *in++;
            for (int i = 0; i < 8; ++i, flags >>= 1) {
                if (flags & 1) {
                    out[o++] = *in++;
                } else {
                    copy(in[0], in[1], length_end);
                    in += 2;
                }
            }
            m_in_pos = static_cast<std::size_t>(in - m_inbuf.get());
            continue;
        }
        if (m_flag_bits == 0) {
            BYTE f;
            if (!take(f))
                break;
            m_flags = f;
            m_flag_bits = 8;
        }
        bool literal = m_flags & 1;
        BYTE b0, b1;
        if (literal) {
            if (!take(b0))
                break;
            out[o++] = b0;
        } else {
            if (!take(b0))
                break;
            if (!take(b1)) {
                // Half an item: the data is cut inside a copy, so nothing more can follow.
                m_in_eof = true;
                m_in_pos = m_in_end;
                break;
            }
            copy(b0, b1, length_end);
        }
        m_flags >>= 1;
        --m_flag_bits;
    }
    m_out_pos = o;
}

SzddCopyOutcome szdd_copy(ByteReader& in, ByteWriter& out)
{
    SzddCopyOutcome outcome;
    BYTE head[SzddHeaderSize];
    std::size_t have = 0;
    while (have < SzddHeaderSize) {
        long n = in.read(std::span(head + have, SzddHeaderSize - have));
        if (n < 0) {
            outcome.result = SzddCopyResult::ReadError;
            return outcome;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }

    if (!parse_szdd_header(std::span(head, have), outcome.header)) {
        if (have && !out.write(std::span(head, have))) {
            outcome.result = SzddCopyResult::WriteError;
            return outcome;
        }
        outcome.written = have;
        std::unique_ptr<BYTE[]> buf(new BYTE[InChunk]);
        for (;;) {
            long n = in.read(std::span(buf.get(), InChunk));
            if (n < 0) {
                outcome.result = SzddCopyResult::ReadError;
                return outcome;
            }
            if (n == 0)
                return outcome;
            if (!out.write(std::span(buf.get(), static_cast<std::size_t>(n)))) {
                outcome.result = SzddCopyResult::WriteError;
                return outcome;
            }
            outcome.written += static_cast<std::size_t>(n);
        }
    }

    outcome.compressed = true;
    if (outcome.header.mode != SzddModeLzss) {
        outcome.result = SzddCopyResult::UnknownMode;
        return outcome;
    }
    SzddDecoder decoder(in, outcome.header.length);
    for (;;) {
        auto chunk = decoder.next();
        if (chunk.empty())
            break;
        if (!out.write(chunk)) {
            outcome.result = SzddCopyResult::WriteError;
            return outcome;
        }
        outcome.written += chunk.size();
    }
    switch (decoder.status()) {
    case SzddStatus::Done:
        break;
    case SzddStatus::ReadError:
        outcome.result = SzddCopyResult::ReadError;
        break;
    default:
        outcome.result = SzddCopyResult::Truncated;
        break;
    }
    return outcome;
}

}
