// LZEXPAND: LZ handles that read SZDD files expanded, LZCopy, and the expanded-name call,
// all over the KERNEL file handles.
#include "win16/kernel/szdd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <windows.h>

namespace {

// LZ handles are numbered apart from DOS file handles, which stay far below this.
constexpr HFILE FirstLzHandle = 0x400;
// LZEXPAND keeps at most this many compressed files open at once.
constexpr std::size_t MaxLzFiles = 16;
// _lread and _lwrite count in 16 bits and give 0xFFFF for an error, so pieces stay below it.
constexpr UINT Piece = 0x8000;

class FileReader final : public win16::ByteReader {
public:
    explicit FileReader(HFILE file)
        : m_file(file)
    {
    }
    long read(std::span<BYTE> buf) override
    {
        UINT n = _lread(m_file, buf.data(), static_cast<UINT>(std::min<std::size_t>(buf.size(), Piece)));
        return n == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<long>(n);
    }

private:
    HFILE m_file;
};

class FileWriter final : public win16::ByteWriter {
public:
    explicit FileWriter(HFILE file)
        : m_file(file)
    {
    }
    bool write(std::span<BYTE const> bytes) override
    {
        while (!bytes.empty()) {
            UINT want = static_cast<UINT>(std::min<std::size_t>(bytes.size(), Piece));
            UINT n = _lwrite(m_file, reinterpret_cast<LPCSTR>(bytes.data()), want);
            // A short count is a full disk.
            if (n != want)
                return false;
            bytes = bytes.subspan(want);
        }
        return true;
    }

private:
    HFILE m_file;
};

// One open compressed file: the DOS handle under it and the expansion so far.
class LzFile {
public:
    LzFile(HFILE file, win16::SzddHeader const& header)
        : m_file(file)
        , m_header(header)
        , m_reader(file)
    {
        restart();
    }

    HFILE file() const { return m_file; }
    DWORD length() const { return m_header.length; }
    DWORD position() const { return m_position; }

    // Gives up to buf.size() expanded bytes: the count, 0 at the end, or an LZERROR_ code.
    long read(std::span<BYTE> buf)
    {
        if (buf.empty())
            return 0;
        std::size_t done = 0;
        while (done < buf.size()) {
            if (m_pending.empty()) {
                m_pending = m_decoder->next();
                if (m_pending.empty())
                    break;
            }
            std::size_t n = std::min(m_pending.size(), buf.size() - done);
            std::memcpy(buf.data() + done, m_pending.data(), n);
            m_pending = m_pending.subspan(n);
            done += n;
        }
        m_position += static_cast<DWORD>(done);
        if (done == 0 && m_position < m_header.length)
            return LZERROR_READ;
        return static_cast<long>(done);
    }

    // Hands the rest of the expansion to out: bytes written, or an LZERROR_ code.
    LONG copy_to(win16::ByteWriter& out)
    {
        std::uint64_t written = 0;
        for (;;) {
            if (m_pending.empty())
                m_pending = m_decoder->next();
            if (m_pending.empty())
                break;
            if (!out.write(m_pending))
                return LZERROR_WRITE;
            written += m_pending.size();
            m_position += static_cast<DWORD>(m_pending.size());
            m_pending = {};
        }
        if (m_position < m_header.length)
            return LZERROR_READ;
        return static_cast<LONG>(std::min<std::uint64_t>(written, 0x7FFFFFFF));
    }

    // Moves to an expanded position by decoding from the start when it lies behind.
    LONG seek(DWORD target)
    {
        if (target < m_position && !restart())
            return LZERROR_BADINHANDLE;
        BYTE skip[4096];
        while (m_position < target) {
            long n = read(std::span(skip, std::min<std::size_t>(sizeof skip, target - m_position)));
            if (n <= 0)
                return LZERROR_READ;
        }
        return static_cast<LONG>(m_position);
    }

private:
    bool restart()
    {
        m_decoder.reset();
        m_pending = {};
        m_position = 0;
        bool ok = _llseek(m_file, static_cast<LONG>(win16::SzddHeaderSize), 0) != HFILE_ERROR;
        m_decoder = std::make_unique<win16::SzddDecoder>(m_reader, m_header.length);
        return ok;
    }

    HFILE m_file;
    win16::SzddHeader m_header;
    FileReader m_reader;
    std::unique_ptr<win16::SzddDecoder> m_decoder;
    std::span<BYTE const> m_pending;
    DWORD m_position = 0;
};

std::array<std::unique_ptr<LzFile>, MaxLzFiles> g_lz_files;

LzFile* lz_file(HFILE hf)
{
    if (hf < FirstLzHandle || hf >= FirstLzHandle + static_cast<HFILE>(MaxLzFiles))
        return nullptr;
    return g_lz_files[static_cast<std::size_t>(hf - FirstLzHandle)].get();
}

bool is_open_file(HFILE hf) { return hf >= 0 && _llseek(hf, 0, 1) != HFILE_ERROR; }

// Reads the header at the file's start. 1 for an SZDD file of a known mode, 0 for anything
// else, or an LZERROR_ code; unless it is 1 the file is back at its start, so that a plain
// handle reads the file from its first byte.
int probe(HFILE hf, win16::SzddHeader& header)
{
    BYTE head[win16::SzddHeaderSize];
    if (_llseek(hf, 0, 0) == HFILE_ERROR)
        return LZERROR_BADINHANDLE;
    FileReader reader(hf);
    std::size_t have = 0;
    while (have < sizeof head) {
        long n = reader.read(std::span(head + have, sizeof head - have));
        if (n < 0)
            return LZERROR_READ;
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    bool compressed = win16::parse_szdd_header(std::span(head, have), header);
    if (compressed && header.mode == win16::SzddModeLzss)
        return 1;
    _llseek(hf, 0, 0);
    return compressed ? LZERROR_UNKNOWNALG : 0;
}

LONG to_lz_error(win16::SzddCopyResult result)
{
    switch (result) {
    case win16::SzddCopyResult::UnknownMode:
        return LZERROR_UNKNOWNALG;
    case win16::SzddCopyResult::WriteError:
        return LZERROR_WRITE;
    case win16::SzddCopyResult::Truncated:
    case win16::SzddCopyResult::ReadError:
    case win16::SzddCopyResult::Ok:
        break;
    }
    return LZERROR_READ;
}

}

HFILE LZInit(HFILE hfSource)
{
    if (lz_file(hfSource))
        return hfSource;
    if (!is_open_file(hfSource))
        return LZERROR_BADINHANDLE;
    win16::SzddHeader header;
    int kind = probe(hfSource, header);
    if (kind <= 0)
        return kind == 0 ? hfSource : kind;
    for (std::size_t i = 0; i < MaxLzFiles; ++i) {
        if (!g_lz_files[i]) {
            g_lz_files[i] = std::make_unique<LzFile>(hfSource, header);
            return FirstLzHandle + static_cast<HFILE>(i);
        }
    }
    return LZERROR_GLOBALLOC;
}

HFILE LZOpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuf, UINT wStyle)
{
    HFILE hf = OpenFile(lpFileName, lpReOpenBuf, wStyle);
    if (hf == HFILE_ERROR)
        return HFILE_ERROR;
    // Only a plain open for reading (with any sharing mode) looks inside the file.
    if ((wStyle & ~0x0070u) != OF_READ)
        return hf;
    HFILE lz = LZInit(hf);
    // A compressed file of an unknown method stays a plain handle; LZCopy reports it.
    return lz < 0 ? hf : lz;
}

LONG LZCopy(HFILE hfSource, HFILE hfDest)
{
    LzFile* src = lz_file(hfSource);
    if (!src && !is_open_file(hfSource))
        return LZERROR_BADINHANDLE;
    if (lz_file(hfDest) || !is_open_file(hfDest))
        return LZERROR_BADOUTHANDLE;
    FileWriter writer(hfDest);
    if (src)
        return src->copy_to(writer);
    // A plain handle is copied from its start, expanded when the file is compressed.
    if (_llseek(hfSource, 0, 0) == HFILE_ERROR)
        return LZERROR_BADINHANDLE;
    FileReader reader(hfSource);
    auto outcome = win16::szdd_copy(reader, writer);
    if (outcome.result != win16::SzddCopyResult::Ok)
        return to_lz_error(outcome.result);
    return static_cast<LONG>(std::min<std::uint64_t>(outcome.written, 0x7FFFFFFF));
}

int LZRead(HFILE hf, LPVOID lpBuffer, int cbRead)
{
    if (cbRead < 0 || (!lpBuffer && cbRead))
        return LZERROR_BADVALUE;
    if (LzFile* f = lz_file(hf))
        return static_cast<int>(
            f->read(std::span(static_cast<BYTE*>(lpBuffer), static_cast<std::size_t>(cbRead))));
    if (!is_open_file(hf))
        return LZERROR_BADINHANDLE;
    UINT n = _lread(hf, lpBuffer, static_cast<UINT>(cbRead));
    return n == static_cast<UINT>(HFILE_ERROR) ? LZERROR_READ : static_cast<int>(n);
}

LONG LZSeek(HFILE hf, LONG lOffset, int iOrigin)
{
    LzFile* f = lz_file(hf);
    if (!f) {
        if (!is_open_file(hf))
            return LZERROR_BADINHANDLE;
        LONG r = _llseek(hf, lOffset, iOrigin);
        return r == HFILE_ERROR ? LZERROR_BADVALUE : r;
    }
    long long base;
    switch (iOrigin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = f->position();
        break;
    case 2:
        base = f->length();
        break;
    default:
        return LZERROR_BADVALUE;
    }
    long long target = base + lOffset;
    if (target < 0 || target > static_cast<long long>(f->length()))
        return LZERROR_BADVALUE;
    return f->seek(static_cast<DWORD>(target));
}

void LZClose(HFILE hf)
{
    if (hf >= FirstLzHandle && hf < FirstLzHandle + static_cast<HFILE>(MaxLzFiles)) {
        auto& slot = g_lz_files[static_cast<std::size_t>(hf - FirstLzHandle)];
        if (slot) {
            _lclose(slot->file());
            slot.reset();
        }
        return;
    }
    _lclose(hf);
}

int GetExpandedName(LPCSTR lpszSource, LPSTR lpszBuffer)
{
    if (!lpszSource || !lpszBuffer)
        return LZERROR_BADVALUE;
    OFSTRUCT of;
    HFILE hf = OpenFile(lpszSource, &of, OF_READ);
    if (hf == HFILE_ERROR)
        return LZERROR_BADINHANDLE;
    win16::SzddHeader header;
    int kind = probe(hf, header);
    _lclose(hf);
    std::string name = kind == 1 ? win16::szdd_expanded_name(lpszSource, header.last_char) : lpszSource;
    lstrcpyn(lpszBuffer, name.c_str(), 128);
    return TRUE;
}
