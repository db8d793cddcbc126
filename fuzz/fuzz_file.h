// The input of a fuzz run as a file: the readers under test open files by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace qorfuzz {

// A file holding the input, in a folder of this process's own; removed when it goes.
class InputFile {
public:
    InputFile(const std::uint8_t* data, std::size_t size, const char* name) {
        static const std::string folder = [] {
            char pattern[] = "/tmp/qorfuzz.XXXXXX";
            const char* made = ::mkdtemp(pattern);
            return std::string(made ? made : "/tmp");
        }();
        path_ = folder + "/" + name;
        if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
            if (size > 0) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    ~InputFile() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }
    std::string folder() const { return path_.substr(0, path_.find_last_of('/')); }

private:
    std::string path_;
};

}  // namespace qorfuzz
