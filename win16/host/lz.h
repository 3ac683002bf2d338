// LZ expansion and compression in the SZDD format of the LZEXPAND service, for the host's
// own tools (q472 expand, the utility disk a new machine gets): the header, byte streams,
// the streaming copy that expands or copies, and the compressed-name rule.
#pragma once

#include "win16/kernel/szdd.h"

namespace win16::host {

using win16::ByteReader;
using win16::ByteWriter;
using win16::MemoryReader;
using win16::VectorWriter;

using win16::SzddHeader;
using win16::SzddHeaderSize;
using win16::SzddModeLzss;
using win16::parse_szdd_header;

using win16::SzddCopyOutcome;
using win16::SzddCopyResult;
using win16::SzddCopyThreads;
using win16::szdd_copy;

using win16::szdd_compress;
using win16::szdd_compressed_name;
using win16::szdd_expanded_name;

}
