// wsprintf as USER implements it in Windows 3.1: no floating point, 16-bit integers unless
// 'l' is given, and a 1024-byte output limit.
#include <win16/kernel.h>

#include <cstring>

namespace {

// Formats in one pass over the format string: plain characters go straight to Out, and a
// conversion is reduced to a body, a width and a sign that emit pads and writes. Out drops what
// exceeds the limit but lets the pass go on, so long output is cut rather than refused. One byte
// is held back for the terminator, which leaves at most 1023 characters. wsprintf only wraps its
// arguments in a va_list and hands them to wvsprintf.
constexpr int OutputLimit = 1024;

struct Out {
    char* p;
    int n = 0;
    void put(char c)
    {
        // Since n stops at 1023, the terminator written at buffer[n] stays within 1024 bytes.
        if (n < OutputLimit - 1)
            p[n++] = c;
    }
};

void emit(Out& out, char const* body, int length, int width, bool left, bool zero, bool negative)
{
    // The sign counts towards the width: -42 in "%05d" leaves a pad of 2 and gives "-0042".
    int pad = width - length - (negative ? 1 : 0);
    if (!left && !zero)
        for (; pad > 0; --pad)
            out.put(' ');
    // The sign goes after padding spaces but before padding zeros, so it has to stand between the
    // two loops.
    if (negative)
        out.put('-');
    if (!left && zero)
        for (; pad > 0; --pad)
            out.put('0');
    for (int i = 0; i < length; ++i)
        out.put(body[i]);
    // Pad is still above zero here only for left alignment, which therefore uses spaces even when
    // '0' was given.
    for (; pad > 0; --pad)
        out.put(' ');
}

}

int wvsprintf(LPSTR buffer, LPCSTR format, va_list args)
{
    if (!buffer)
        return 0;
    Out out { buffer };
    // A null format acts as an empty one, so the buffer still gets its terminator.
    for (char const* f = format ? format : ""; *f; ++f) {
        if (*f != '%') {
            out.put(*f);
            continue;
        }
        char const* start = f++;
        bool left = false, zero = false;
        // Flags may come in any order and repeat. Zeros are used up here, so the width starts at
        // its first nonzero digit.
        for (;; ++f) {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zero = true;
            else
                break;
        }
        int width = 0;
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');
        // -1 means no precision was given, while "%.s" means 0 and prints nothing. Integers accept
        // a precision but ignore it.
        int precision = -1;
        if (*f == '.') {
            precision = 0;
            ++f;
            while (*f >= '0' && *f <= '9')
                precision = precision * 10 + (*f++ - '0');
        }
        bool is_long = false;
        if (*f == 'l' || *f == 'L') {
            is_long = true;
            ++f;
        }
        char digits[16];
        switch (*f) {
        case '%':
            out.put('%');
            break;
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            emit(out, &c, 1, width, left, false, false);
            break;
        }
        case 's': {
            char const* s = va_arg(args, char const*);
            if (!s)
                s = "(null)";
            // The length is measured before the precision cuts it, so the string needs a
            // terminator even with "%.3s".
            int length = static_cast<int>(std::strlen(s));
            if (precision >= 0 && precision < length)
                length = precision;
            emit(out, s, length, width, left, false, false);
            break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X': {
            bool is_signed = *f == 'd' || *f == 'i';
            unsigned base = (*f == 'x' || *f == 'X') ? 16 : 10;
            char const* alphabet = *f == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            unsigned long magnitude;
            bool negative = false;
            if (is_long) {
                // LONG and DWORD are 32-bit here, so they arrive as int-sized arguments.
                auto v = static_cast<std::uint32_t>(va_arg(args, unsigned int));
                if (is_signed && static_cast<std::int32_t>(v) < 0) {
                    negative = true;
                    magnitude = 0u - v;
                } else {
                    magnitude = v;
                }
            } else {
                // Only the low 16 bits count: 40000 prints as -25536 with %d and as 40000 with %u,
                // and -1 prints as ffff with %x.
                auto v = static_cast<std::uint16_t>(va_arg(args, int));
                if (is_signed && static_cast<std::int16_t>(v) < 0) {
                    negative = true;
                    // Negating in unsigned arithmetic also handles -32768, whose magnitude 32768
                    // does not fit a signed 16-bit value.
                    magnitude = static_cast<std::uint16_t>(0u - v);
                } else {
                    magnitude = v;
                }
            }
            int n = 0;
            char reversed[16];
            // Runs at least once so that zero prints as "0". Digits come out lowest first and are
            // turned round below.
            do {
                reversed[n++] = alphabet[magnitude % base];
                magnitude /= base;
            } while (magnitude);
            for (int i = 0; i < n; ++i)
                digits[i] = reversed[n - 1 - i];
            emit(out, digits, n, width, left, zero, negative);
            break;
        }
        default:
            // An unknown conversion is copied as it stands, which is what USER does.
            for (char const* p = start; p <= f && *p; ++p)
                out.put(*p);
            // When the format ends inside a conversion, stepping back lets the loop's ++f land on
            // the terminator instead of past it. "50%" thus gives "50%".
            if (!*f)
                --f;
            break;
        }
    }
    buffer[out.n] = 0;
    // The count is of characters stored, without the terminator and after any cut at the limit.
    return out.n;
}

int wsprintf(LPSTR buffer, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = wvsprintf(buffer, format, args);
    va_end(args);
    return n;
}
