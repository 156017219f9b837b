// Every test of this program runs with a home, configuration, cache and
// runtime folder of its own, so the user's mtools configuration and drive
// table are never read or touched. Set before main, before anything asks.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct IsolatedHome {
    std::string root;

    IsolatedHome()
    {
        char pattern[] = "/tmp/razo-diskimage-XXXXXX";
        root = ::mkdtemp(pattern);
        for (const char* sub : {"/home", "/home/.config", "/home/.cache", "/run"})
            std::filesystem::create_directory(root + sub);
        std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/home/.cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
        ::unsetenv("MTOOLSRC");
    }

    ~IsolatedHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

const IsolatedHome isolatedHome;

} // namespace
