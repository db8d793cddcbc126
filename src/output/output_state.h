// The output state of a run: which output file is open, through which writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qor::output {

struct OutputState {
    int state = 0;             // 0 no output file, 1 open, 2 finished
    bool open = false;         // output open flag
    bool requested = false;    // an output file type was chosen
    int type = 0;              // 1 dBASE, 2 Paradox, 3 delimited text, 4 worksheet, 5 batch
    int kind = 0;              // dataset kind of the current command
    std::string path;          // current output path
    std::string batchTemplate; // batch line template
};

}  // namespace qor::output
