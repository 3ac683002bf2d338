// The SZDD compressed-file format of the LZEXPAND service: its 14-byte header, a streaming
// expander over a byte reader, and a compressor of our own that writes the same format.
#pragma once

#include <win16/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

inline constexpr std::size_t SzddHeaderSize = 14;
// The only compression mode the format defines: LZSS with a 4096-byte window.
inline constexpr BYTE SzddModeLzss = 'A';

struct SzddHeader {
    BYTE mode = 0;
    // The last character of the original name that the compressed name replaced with '_';
    // 0 when the compressor did not record it.
    char last_char = 0;
    DWORD length = 0;
};

// True when the bytes start with the SZDD magic and hold a whole header (whatever the mode
// byte); a shorter file or any other magic is not in the format.
bool parse_szdd_header(std::span<BYTE const> bytes, SzddHeader& header);
void write_szdd_header(SzddHeader const& header, BYTE out[SzddHeaderSize]);

// A pull source of bytes. read() fills up to buf.size() bytes and returns how many it gave,
// 0 at the end of the data, -1 when the data cannot be read.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    virtual long read(std::span<BYTE> buf) = 0;
};

// A sink of bytes; write() takes all of them or fails.
class ByteWriter {
public:
    virtual ~ByteWriter() = default;
    virtual bool write(std::span<BYTE const> bytes) = 0;
};

class MemoryReader final : public ByteReader {
public:
    explicit MemoryReader(std::span<BYTE const> bytes)
        : m_bytes(bytes)
    {
    }
    long read(std::span<BYTE> buf) override;

private:
    std::span<BYTE const> m_bytes;
    std::size_t m_pos = 0;
};

class VectorWriter final : public ByteWriter {
public:
    bool write(std::span<BYTE const> bytes) override;
    std::vector<BYTE> const& bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

enum class SzddStatus {
    Running,
    Done,
    // The data ends before the length the header declares.
    Truncated,
    ReadError,
};

// Expands the data that follows an SZDD header, one chunk at a time, in fixed memory
// whatever length the header declares. Output stops at the declared length; anything the
// file holds after it is ignored.
class SzddDecoder {
public:
    // With two buffers a chunk stays valid through one more next() call, so that it can be
    // written out while the one after it is decoded.
    SzddDecoder(ByteReader& in, DWORD length, int buffers = 1);
    ~SzddDecoder();
    SzddDecoder(SzddDecoder const&) = delete;
    SzddDecoder& operator=(SzddDecoder const&) = delete;

    // The next expanded bytes, valid until the next call; empty once status() is no longer
    // Running.
    std::span<BYTE const> next();
    SzddStatus status() const { return m_status; }
    DWORD produced() const { return m_produced; }
    DWORD length() const { return m_length; }

private:
    bool refill();
    bool take(BYTE& b);
    void decode(std::size_t chunk_end, std::size_t length_end);

    ByteReader& m_in;
    DWORD m_length;
    DWORD m_produced = 0;
    SzddStatus m_status = SzddStatus::Running;
    std::unique_ptr<BYTE[]> m_inbuf;
    std::size_t m_in_pos = 0;
    std::size_t m_in_end = 0;
    bool m_in_eof = false;
    std::unique_ptr<BYTE[]> m_outbufs[2];
    int m_buffers;
    int m_current = 0;
    std::size_t m_out_pos;
    // Window position of buffer index 0, modulo 4096.
    unsigned m_wbase;
    unsigned m_flags = 0;
    int m_flag_bits = 0;
};

enum class SzddCopyResult {
    Ok,
    UnknownMode,
    Truncated,
    ReadError,
    WriteError,
};

struct SzddCopyOutcome {
    SzddCopyResult result = SzddCopyResult::Ok;
    bool compressed = false;
    SzddHeader header;
    std::uint64_t written = 0;
};

enum class SzddCopyThreads {
    // Everything on the calling thread, as a Windows task must have it.
    One,
    // out.write() runs on a thread of its own while the next chunk is decoded; in and out
    // are each used by one thread at a time.
    WriteAlongside,
};

// Expands an SZDD stream into out, or copies anything else byte for byte, as LZCopy does.
// An SZDD header with an unknown mode writes nothing.
SzddCopyOutcome szdd_copy(ByteReader& in, ByteWriter& out, SzddCopyThreads threads = SzddCopyThreads::One);

// The whole compressed file for data: header (with last_char recorded) and LZSS stream.
std::vector<BYTE> szdd_compress(std::span<BYTE const> data, char last_char);

// "X.DRV" -> "X.DR_", "X.EX" -> "X.EX_", "X" -> "X._"; replaced receives the character the
// '_' stands for (0 when none was replaced). Any directory part is kept as it is.
std::string szdd_compressed_name(std::string_view name, char* replaced = nullptr);
// The other way: a trailing '_' becomes last_char, in lower case when the name's last
// letter before it is lower case, otherwise in upper case. Unchanged when last_char is 0
// or the name does not end in '_'.
std::string szdd_expanded_name(std::string_view name, char last_char);

}
