// SZDD expansion: header recognition, the LZSS decoder with the format's 4096-byte window,
// and the copy that expands a compressed stream or passes any other file through.
#include "win16/kernel/szdd.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace win16 {

namespace {

    constexpr BYTE Magic[8] = { 'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33 };

    constexpr std::size_t Window = 4096;
    // The window starts filled with blanks, and the first byte goes to position 0xFF0.
    constexpr BYTE WindowFill = 0x20;
    constexpr unsigned FirstWindowPos = 0xFF0;
    // Large chunks keep the reads and writes few; the memory stays fixed whatever length a
    // header declares.
    constexpr std::size_t InChunk = 1024 * 1024;
    constexpr std::size_t OutChunk = 1024 * 1024;
    // One flag byte and eight two-byte copy items: what a whole group can take.
    constexpr std::size_t GroupIn = 17;
    // Eight copies of the longest length: what a whole group can give.
    constexpr std::size_t GroupOut = 8 * 18;
    // A copy writes whole 16-byte pieces, up to 14 bytes past its end.
    constexpr std::size_t CopySlack = 32;
    // The decoded history sits in front of each chunk, and a group may run past the chunk's end.
    constexpr std::size_t OutBuf = Window + OutChunk + GroupOut + CopySlack;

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

SzddDecoder::SzddDecoder(ByteReader& in, DWORD length, int buffers)
    : m_in(in)
    , m_length(length)
    , m_inbuf(new BYTE[InChunk])
    , m_buffers(std::clamp(buffers, 1, 2))
    , m_out_pos(Window)
    , m_wbase(FirstWindowPos)
{
    for (int i = 0; i < m_buffers; ++i)
        m_outbufs[i].reset(new BYTE[OutBuf]);
    std::memset(m_outbufs[0].get(), WindowFill, Window);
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
        BYTE const* from = m_outbufs[m_current].get() + shift;
        m_current = (m_current + 1) % m_buffers;
        std::memmove(m_outbufs[m_current].get(), from, Window);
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
    return std::span<BYTE const>(m_outbufs[m_current].get() + start, got);
}

// Decodes until the output reaches chunk_end (a group may run past it) or length_end (never
// passed), or the input ends.
void SzddDecoder::decode(std::size_t chunk_end, std::size_t length_end)
{
    BYTE* const out = m_outbufs[m_current].get();
    std::size_t o = m_out_pos;
    unsigned const wbase = m_wbase;

    // One copy item. A source at least 16 bytes back never overlaps the piece being written,
    // so whole pieces can be moved; the bytes written past len are overwritten later.
    auto copy = [&](unsigned b0, unsigned b1, std::size_t limit) {
        unsigned pos = b0 | ((b1 & 0xF0u) << 4);
        std::size_t len = (b1 & 0x0Fu) + 3;
        // The window byte at pos was written (o - dist) outputs ago; a distance of 0 means
        // the byte about to be overwritten, 4096 back.
        std::size_t dist = (static_cast<unsigned>(wbase + o) - pos) & 0xFFF;
        if (dist == 0)
            dist = Window;
        BYTE const* src = out + o - dist;
        BYTE* dst = out + o;
        if (limit - o >= CopySlack) {
            if (dist >= 16) {
                std::memcpy(dst, src, 16);
                std::memcpy(dst + 16, src + 16, 16);
            } else if (dist == 1) {
                std::memset(dst, *src, 18);
            } else {
                for (std::size_t k = 0; k < len; ++k)
                    dst[k] = src[k];
            }
        } else {
            len = std::min(len, limit - o);
            for (std::size_t k = 0; k < len; ++k)
                dst[k] = src[k];
        }
        o += len;
    };

    while (o < chunk_end && o < length_end) {
        if (m_flag_bits == 0 && m_in_end - m_in_pos >= GroupIn && length_end - o >= GroupOut + CopySlack) {
            // Whole groups straight from the input buffer, as long as both sides have room.
            BYTE const* in = m_inbuf.get() + m_in_pos;
            BYTE const* const in_stop = m_inbuf.get() + m_in_end - GroupIn;
            std::size_t const out_stop = std::min(chunk_end, length_end - GroupOut - CopySlack);
            do {
                unsigned flags = *in++;
                if (flags == 0xFF) {
                    // Eight literals: stored data has runs of these.
                    std::memcpy(out + o, in, 8);
                    in += 8;
                    o += 8;
                    continue;
                }
                for (int i = 0; i < 8; ++i, flags >>= 1) {
                    if (flags & 1) {
                        out[o++] = *in++;
                    } else {
                        copy(in[0], in[1], length_end);
                        in += 2;
                    }
                }
            } while (in <= in_stop && o < out_stop);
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

SzddCopyOutcome szdd_copy(ByteReader& in, ByteWriter& out, SzddCopyThreads threads)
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
    bool alongside = threads == SzddCopyThreads::WriteAlongside;
    SzddDecoder decoder(in, outcome.header.length, alongside ? 2 : 1);
    bool write_failed = false;
    if (alongside) {
        // One chunk in flight: the decoder fills its other buffer meanwhile, and a chunk is
        // handed over only once the one before it is written.
        std::mutex mutex;
        std::condition_variable changed;
        std::span<BYTE const> pending;
        bool closing = false;
        std::thread writer([&] {
            std::unique_lock lock(mutex);
            for (;;) {
                changed.wait(lock, [&] { return !pending.empty() || closing; });
                if (pending.empty())
                    return;
                auto chunk = pending;
                lock.unlock();
                bool ok = out.write(chunk);
                lock.lock();
                pending = {};
                if (!ok)
                    write_failed = true;
                changed.notify_all();
            }
        });
        for (;;) {
            auto chunk = decoder.next();
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return pending.empty(); });
            if (chunk.empty() || write_failed)
                break;
            pending = chunk;
            outcome.written += chunk.size();
            changed.notify_all();
        }
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return pending.empty(); });
            closing = true;
            changed.notify_all();
        }
        writer.join();
    } else {
        for (;;) {
            auto chunk = decoder.next();
            if (chunk.empty())
                break;
            if (!out.write(chunk)) {
                write_failed = true;
                break;
            }
            outcome.written += chunk.size();
        }
    }
    if (write_failed) {
        outcome.result = SzddCopyResult::WriteError;
        return outcome;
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
