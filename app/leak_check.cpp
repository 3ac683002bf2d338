// How the leak checker of an AddressSanitizer build sees the libraries SDL loads for a window.
// Nothing here exists in an ordinary build.
#if defined(__SANITIZE_ADDRESS__)

// The X and GL drivers SDL opens keep their caches in their own globals. Once dlclose has
// unmapped them, the checker can neither reach those blocks nor name the code that made
// them, so the report fills with nameless "leaks" that are not ours. Keeping every library
// mapped until exit leaves the blocks reachable and the real leaks named. The process ends
// soon after the window closes, so nothing is lost by not unloading.
extern "C" int dlclose(void*) { return 0; }

// libdbus keeps one buffer for the life of the process by design and never frees it.
extern "C" char const* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

#endif
