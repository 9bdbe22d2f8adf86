// A private folder for one test process (its runtime folder, its
// configuration), made at start under /tmp and removed with everything in it
// when the process ends its tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace olvex::testing {

class ScratchFolder {
public:
    // `name` tells the test program: /tmp/olvex-<name>-tests-XXXXXX.
    explicit ScratchFolder(const std::string &name) : path_("/tmp/olvex-" + name + "-tests-XXXXXX")
    {
        made_ = ::mkdtemp(path_.data()) != nullptr;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (made_)
            std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool Made() const { return made_; }
    const std::string &Path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};

} // namespace olvex::testing
