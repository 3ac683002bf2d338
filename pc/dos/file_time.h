// Host file times as calendar time. libstdc++ converts with file_clock's to_sys/from_sys;
// the C++ library of the browser build lacks them, but its file clock counts from the Unix
// epoch, as the system clock does.
#pragma once

#include <chrono>
#include <filesystem>

namespace pc::dos {

inline std::chrono::system_clock::time_point to_system_time(std::filesystem::file_time_type t)
{
#if defined(__GLIBCXX__)
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t));
#else
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(t.time_since_epoch()));
#endif
}

inline std::filesystem::file_time_type from_system_time(std::chrono::system_clock::time_point t)
{
#if defined(__GLIBCXX__)
    return std::chrono::file_clock::from_sys(t);
#else
    return std::filesystem::file_time_type(
        std::chrono::duration_cast<std::filesystem::file_time_type::duration>(t.time_since_epoch()));
#endif
}

}
