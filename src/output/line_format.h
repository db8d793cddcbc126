// How a writer of one line per record turns records into lines: the delimited text of the
// DOS tools, or JSON Lines. The writer around it (delimited_writer.cpp) does the rest the
// same for both: the file, the staging of an append, the copy in under the lock.
#pragma once

#include "output/record_buffer.h"
#include "output/writer.h"

#include <memory>
#include <string>

namespace qor::output {

// What the last line of an existing file says about appending to it. Partial: the line is
// the end of a record that began on an earlier line (a text holding a line end); the writer
// asks again with the lines before it.
enum class LineFit { Fits, Differs, Damaged, Partial };

class LineFormat {
public:
    virtual ~LineFormat() = default;
    // Called once, when the file is opened.
    virtual void open(const WriterOpen&, const RecordBuffer&) {}
    // Appends the record's line, without its end, to `out`.
    virtual void appendLine(const RecordBuffer& record, std::string& out) = 0;
    // True: lines end with CR LF (a DOS text file); false: with LF.
    virtual bool dosLineEnds() const = 0;
    // Whether records of `record`'s fields may follow `lastLine` (a whole line, without its end;
    // after a Partial answer, the last lines of the file with the line ends between them).
    virtual LineFit fits(const std::string& lastLine, const RecordBuffer& record) const = 0;
    // The answer for a last line that stays Partial with every line before it.
    virtual LineFit fitsUnread(const std::string&, const RecordBuffer&) const { return LineFit::Differs; }
    // See Writer::carriesHostNames.
    virtual bool carriesHostNames() const { return false; }
};

std::unique_ptr<Writer> makeLineWriter(std::unique_ptr<LineFormat> format);

}  // namespace qor::output
