// The fixture scripts' compiled table, registered under its module name and reachable
// through one instance handle, as the task layer will map a program's instances.
#pragma once

#include "RcFixture_resources.h"
#include "win16/resource/templates.h"

#include <gtest/gtest.h>

constexpr HINSTANCE FixtureInstance = 0x1234;

class FixtureModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        win16::register_resource_module("RcFixture", resources::RcFixture());
        win16::set_instance_module_resolver(
            [](HINSTANCE h) { return h == FixtureInstance ? std::string("RCFIXTURE") : std::string(); });
    }
    void TearDown() override
    {
        win16::set_instance_module_resolver(nullptr);
        win16::unregister_resource_module("RcFixture");
    }
};

inline std::vector<BYTE> bytes_of(std::string const& s) { return { s.begin(), s.end() }; }
