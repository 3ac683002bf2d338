// Module stub files: what the writer produces is what the reader recognises, and other
// files are never taken for a module.
#include "win16/kernel/module_stub.h"

#include <gtest/gtest.h>

#include <string>

using win16::make_module_stub;
using win16::read_module_stub;
using namespace std::literals;

namespace {

// Builds stub files with make_module_stub, parses them with read_module_stub, and feeds both of
// them input they must refuse. The writer signals refusal with an empty vector, the reader with
// nullopt. A name given in lower case comes back in upper case from either side.
std::vector<std::uint8_t> bytes_of(std::string_view s) { return { s.begin(), s.end() }; }

}

TEST(ModuleStub, StartsLikeAnExecutableAndNamesItsModuleOnOneLine)
{
    // The header takes 23 bytes (15 of prefix, 6 of name, CR LF), so byte 23 is the first padding
    // byte and must be zero.
    auto stub = make_module_stub("vq472a", 4096);
    ASSERT_EQ(stub.size(), 4096u);
    std::string head(stub.begin(), stub.begin() + 23);
    EXPECT_EQ(head, "MZQ472 module: VQ472A\r\n");
    EXPECT_EQ(stub[23], 0);
    EXPECT_EQ(read_module_stub(stub), "VQ472A");
}

TEST(ModuleStub, SmallSizeKeepsTheWholeHeader)
{
    // The requested size is a minimum: 3 yields the 24 bytes of the full header.
    auto stub = make_module_stub("COMMAND", 3);
    EXPECT_EQ(stub.size(), std::string("MZQ472 module: COMMAND\r\n").size());
    EXPECT_EQ(read_module_stub(stub), "COMMAND");
}

TEST(ModuleStub, WriterRefusesNamesThatAreNoModuleNames)
{
    for (std::string_view name : { "", "NINECHARS", "A.EXE", "SP ACE", "A\\B" }) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(make_module_stub(name, 64).empty());
    }
}

TEST(ModuleStub, ReaderAcceptsOnlyWellFormedStubs)
{
    struct Case {
        std::string_view bytes;
        std::optional<std::string> module;
    };
    // Eight characters is the longest name accepted. The sv suffix keeps NULs inside the literal,
    // which would otherwise end the text.
    Case const cases[] = {
        { "MZQ472 module: DIMWELL\r\n", "DIMWELL" },
        { "MZQ472 module: percent\r\n\0\0"sv, "PERCENT" },
        { "MZQ472 module: ABCDEFGH\r\n", "ABCDEFGH" },
        { "MZQ472 module: ABCDEFGHI\r\n", std::nullopt },
        { "MZQ472 module: \r\n", std::nullopt },
        { "MZQ472 module: VQ472A\n", std::nullopt },
        { "MZQ472 module: VQ472A", std::nullopt },
        { "MZQ472 module: VQ 472A\r\n", std::nullopt },
        { "ZMQ472 module: VQ472A\r\n", std::nullopt },
        { "MZQ472 Module: VQ472A\r\n", std::nullopt },
        { "MZ\x90\0\x03\0\0\0\x04\0"sv, std::nullopt },
        { "vga.drv placeholder\r\n", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(read_module_stub(bytes_of(c.bytes)), c.module);
    }
}
