// DOS text and binary streams as the C run-time gives them: buffered, with CR LF line ends
// on disk in text mode and Ctrl-Z as the end of a text.
#include "win16/kernel/dos_env.h"

#include <cstdarg>
#include <cstring>
#include <span>
#include <windows.h>

using pc::dos::Access;
using pc::dos::Error;

// Reading and writing have a buffer each over one DOS handle. dos_fopen allocates the stream and
// dos_fclose deletes it. Once error is set no call here clears it, and dos_fputs refuses from then
// on; eof stops get_char.
struct DOSFILE {
    int handle = -1;
    bool text = true;
    bool can_read = false;
    bool can_write = false;
    bool eof = false;
    bool error = false;
    // Read side: bytes fetched from the file and not yet handed out.
    std::uint8_t in[512];
    size_t in_pos = 0;
    size_t in_len = 0;
    // Write side: the C run-time's 512-byte buffer.
    std::uint8_t out[512];
    size_t out_len = 0;
};

namespace {

constexpr int Eof = -1;

bool flush_out(DOSFILE* f)
{
    // With nothing to write the result still reports an earlier error, so dos_fclose fails after a
    // lost write.
    if (f->out_len == 0)
        return !f->error;
    auto* d = win16::dos();
    Error e;
    long n = d ? d->write(f->handle, std::span<std::uint8_t const>(f->out, f->out_len), e) : -1;
    // A short write is a failure as well: DOS reports a full disk this way.
    if (n != static_cast<long>(f->out_len))
        f->error = true;
    // Emptied even after a failure, so the bytes are not written again and out_len stays within
    // the buffer.
    f->out_len = 0;
    return !f->error;
}

bool put_byte(DOSFILE* f, std::uint8_t b)
{
    if (f->out_len == sizeof f->out && !flush_out(f))
        return false;
    f->out[f->out_len++] = b;
    return true;
}

int fetch_byte(DOSFILE* f)
{
    if (f->in_pos == f->in_len) {
        auto* d = win16::dos();
        Error e;
        long n = d ? d->read(f->handle, std::span<std::uint8_t>(f->in, sizeof f->in), e) : -1;
        if (n < 0)
            f->error = true;
        // Zero bytes is the end of the file. A failed read sets eof too, so dos_ferror has to tell
        // the two apart.
        if (n <= 0) {
            f->eof = true;
            return Eof;
        }
        f->in_pos = 0;
        f->in_len = static_cast<size_t>(n);
    }
    return f->in[f->in_pos++];
}

int peek_byte(DOSFILE* f)
{
    int c = fetch_byte(f);
    // A successful fetch leaves in_pos at 1 or more, even after a refill, so stepping back by one
    // puts the byte back.
    if (c != Eof)
        --f->in_pos;
    return c;
}

int get_char(DOSFILE* f)
{
    // Tested first so that bytes buffered behind a Ctrl-Z are not handed out.
    if (f->eof)
        return Eof;
    int c = fetch_byte(f);
    if (!f->text || c == Eof)
        return c;
    if (c == 0x1A) {
        f->eof = true;
        return Eof;
    }
    // CR LF becomes one '\n' even when the pair straddles two reads, as c is already held when the
    // peek refills the buffer.
    if (c == '\r' && peek_byte(f) == '\n') {
        fetch_byte(f);
        return '\n';
    }
    // fetch_byte may have met the end while peeking; the CR itself is still a character.
    if (c == '\r')
        f->eof = false;
    return c;
}

}

DOSFILE* dos_fopen(LPCSTR path, LPCSTR mode)
{
    auto* d = win16::dos();
    if (!d || !path || !mode || !*mode)
        return nullptr;
    bool plus = std::strchr(mode, '+') != nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    Error e = Error::None;
    int h = -1;
    switch (mode[0]) {
    case 'r':
        h = d->open(path, plus ? Access::ReadWrite : Access::Read, e);
        break;
    case 'w':
        h = d->create(path, 0, e);
        break;
    case 'a':
        h = d->open(path, plus ? Access::ReadWrite : Access::Write, e);
        if (h < 0 && e == Error::FileNotFound)
            h = d->create(path, 0, e);
        if (h >= 0)
            d->seek(h, 0, 2, e);
        break;
    default:
        return nullptr;
    }
    if (h < 0)
        return nullptr;
    auto* f = new DOSFILE;
    f->handle = h;
    f->text = !binary;
    f->can_read = mode[0] == 'r' || plus;
    f->can_write = mode[0] != 'r' || plus;
    return f;
}

char* dos_fgets(char* buffer, int n, DOSFILE* f)
{
    if (!f || !buffer || n <= 0 || !f->can_read)
        return nullptr;
    if (f->out_len && !flush_out(f))
        return nullptr;
    int i = 0;
    while (i < n - 1) {
        int c = get_char(f);
        if (c == Eof)
            break;
        buffer[i++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // With n == 1 there is room only for the terminator, and the result is an empty string without
    // any reading.
    if (i == 0 && n > 1)
        return nullptr;
    buffer[i] = 0;
    return buffer;
}

int dos_fputs(LPCSTR text, DOSFILE* f)
{
    if (!f || !text || !f->can_write || f->error)
        return Eof;
    for (LPCSTR p = text; *p; ++p) {
        if (f->text && *p == '\n' && !put_byte(f, '\r'))
            return Eof;
        if (!put_byte(f, static_cast<std::uint8_t>(*p)))
            return Eof;
    }
    return 0;
}

int dos_fprintf(DOSFILE* f, LPCSTR format, ...)
{
    char buffer[1025];
    va_list args;
    va_start(args, format);
    int n = wvsprintf(buffer, format, args);
    va_end(args);
    // n counts the formatted characters, before dos_fputs turns a '\n' into CR LF in text mode.
    return dos_fputs(buffer, f) == Eof ? Eof : n;
}

int dos_fflush(DOSFILE* f)
{
    if (!f)
        return Eof;
    return flush_out(f) ? 0 : Eof;
}

int dos_fclose(DOSFILE* f)
{
    if (!f)
        return Eof;
    // A failed flush does not stop the close: it is still tried and the stream is deleted either
    // way, so f must not be used again.
    bool ok = flush_out(f);
    auto* d = win16::dos();
    if (!d || d->close(f->handle) != Error::None)
        ok = false;
    delete f;
    return ok ? 0 : Eof;
}

int dos_feof(DOSFILE* f) { return f && f->eof ? 1 : 0; }

int dos_ferror(DOSFILE* f) { return f && f->error ? 1 : 0; }
