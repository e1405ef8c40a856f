#pragma once
// The files marrowick-sim writes. A regular file appears whole or not at all: it is written
// beside its final name and renamed over it once complete, so a failed or interrupted run
// leaves what was there before. The new file keeps the old one's permissions; through a
// symbolic link it is the link's target that is written, even one not there yet. Standard
// output ("-") and special files (a device, a FIFO) are written in place.

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/named_files.h"

namespace marrowick::cli {

class OutputFile {
  public:
    // Opens `path` for writing ("-": `stdOut`); on failure, why in a few words.
    static std::variant<std::unique_ptr<OutputFile>, std::string> open(const std::string& path,
                                                                       std::ostream& stdOut);
    // Removes what was written unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::ostream& stream() { return *stream_; }
    // False once any write has failed.
    bool ok() const { return static_cast<bool>(*stream_); }
    // Why it failed, in a few words ("No space left on device"); "" when it is not known.
    std::string why() const;
    // What the user should know before the work starts ("" nothing): a file of several
    // names is replaced under this one alone.
    const std::string& note() const { return note_; }
    // Flushes, closes and puts the file in place; false when anything failed on the way (and
    // then the earlier file is left as it was).
    bool commit();
    const std::string& path() const { return path_; }
    // What is written so far goes to disk now, and the file being written takes the name
    // `partial`, where it stays if the work ends before commit (a kill, an interrupt, a full
    // disk) for the work to go on from; commit still puts it in place. An exception that
    // ends the program (memory ran out) takes it away too. False when that failed. Only for
    // a file written beside its target.
    bool keepPartialAs(const std::string& partial);
    // Writes what is held to the file now; false when that or an earlier write failed.
    bool flushNow();

  private:
    OutputFile() = default;
    void discard();
    bool nameTemporary();

    std::string path_;       // as given
    std::string target_;     // the file the temporary one replaces
    std::string temporary_;  // "" when written in place
    std::string note_;
    std::unique_ptr<class FileBuffer> buffer_;  // for a file; none for standard output
    std::unique_ptr<std::ostream> file_;
    std::ostream* stream_ = nullptr;
    int renameError_ = 0;
    bool committed_ = false;
    bool keepPartial_ = false;
    bool unnamed_ = false;  // written to a file with no name yet (temporary_ "")
};

// True when standard output is a pipe whose reader has gone (`| head`): what was left to
// write is not wanted, and that is no failure.
bool standardOutputReaderGone();

}  // namespace marrowick::cli

namespace marrowick::cli {

// True when one of the outputs is standard output ("-"), which the summary then leaves alone.
bool takesStandardOutput(const std::vector<NamedOutput>& outputs);

// The history a --db option names, as inputs that no output may name: the default history
// for "", and beside it the files SQLite keeps while it writes (-wal, -shm, -journal), which
// an output replacing would corrupt or lose; nothing when the option is absent.
std::vector<NamedOutput> historyInput(const std::optional<std::string>& db);

// What a file named on a command line is to the command.
enum class FileRole {
    Input,    // read: a rules file, a result, a shard; never replaced
    Output,   // written whole or not at all
    History,  // read and written in place by SQLite, with its side files
};

// A file a command line names: the option (or, for an argument, what it is: "a shard"), the
// path as given ("" for the default history), and its role.
struct NamedFile {
    std::string option;
    std::string path;
    FileRole role;
};

// whyNotWritable over every file a command names, each by its role: the outputs checked
// against one another and against every input and history.
std::optional<std::string> whyFilesClash(const std::vector<NamedFile>& files);

// The outputs opened, each as an OutputFile in the order given; an output without a path is
// left null. On failure, why in one line.
std::variant<std::vector<std::unique_ptr<OutputFile>>, std::string> openOutputs(
    const std::vector<NamedOutput>& outputs, std::ostream& stdOut);

// One line on `err` for each output's note().
void printNotes(const std::vector<std::unique_ptr<OutputFile>>& outputs, std::ostream& err,
                std::string_view program);

// Commits every open output, in order but for `last`, committed after the others; writes one
// line to `err` for each that failed, with why, and answers false if any did.
bool commitAll(std::vector<std::unique_ptr<OutputFile>>& outputs, std::ostream& err,
               std::string_view program, std::optional<std::size_t> last = {});

}  // namespace marrowick::cli
