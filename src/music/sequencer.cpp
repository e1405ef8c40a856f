/*
 * Carries out command strings on tunes kept by alias. sendString() passes an open command to
 * open(), which reads the file, checks it, has the backend load it and stores the resulting tune.
 * The other verbs look that tune up and act on it, so they give kInvalidDeviceName until an open
 * has succeeded. The caller gets a code, while the reason a file could not be read or checked goes
 * to the listener.
 */
#include "music/sequencer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "common/file_read.h"

namespace marrowick {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Runs of blanks count as one, so the trailing blank of "play midi " adds no empty word. The views
// point into the caller's text, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        // The last word has no blank after it; min() turns the npos of find() into the end of the
        // text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        out.push_back(text.substr(start, end - start));
        at = end;
    }
    return out;
}

bool same(std::string_view a, std::string_view b) {
    return lower(a) == lower(b);
}

// Writes `text` and a NUL into the reply buffer, never past its length.
unsigned writeReply(char* reply, unsigned length, std::string_view text) {
    if (reply == nullptr || length == 0) return text.empty() ? mci::kOk : mci::kParamOverflow;
    // One place is kept for the NUL: with length 4, "playing" is cut to "pla" and the code is
    // kParamOverflow.
    const std::size_t n = std::min<std::size_t>(text.size(), length - 1);
    std::memcpy(reply, text.data(), n);
    reply[n] = '\0';
    return n == text.size() ? mci::kOk : mci::kParamOverflow;
}

// No tune is anywhere near this; anything larger is not read into memory at all.
constexpr std::size_t kLargestTune = 16 << 20;

constexpr std::string_view kOpenTail = " type sequencer alias ";

}  // namespace

std::string MciSequencer::platformPath(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

Tune* MciSequencer::find(std::string_view alias) {
    auto found = tunes_.find(lower(alias));
    return found == tunes_.end() ? nullptr : found->second.get();
}

void MciSequencer::problem(const std::string& line) {
    // Without a listener the line is not remembered, so one set later can still hear it.
    if (listener_ && told_.insert(line).second) listener_(line);
}

unsigned MciSequencer::open(std::string_view arguments) {
    // Everything up to the last " type sequencer alias " is the name, blanks and all.
    const std::size_t tail = lower(arguments).rfind(kOpenTail);
    if (tail == std::string_view::npos) return mci::kUnrecognizedCommand;
    // Lowering keeps the length, so a position found in the lowered copy fits the original too,
    // and the name keeps its case. In "my tune.mid type sequencer alias midi" the tail is at 11.
    const std::string_view name = arguments.substr(0, tail);
    const auto aliasWords = words(arguments.substr(tail + kOpenTail.size()));
    if (aliasWords.size() != 1) return mci::kBadParameter;
    // Tested before the file is read, so an alias in use keeps the tune it has.
    if (find(aliasWords[0]) != nullptr) return mci::kDuplicateAlias;

    const std::string path = platformPath(name);
    std::string why = "no file named";
    auto bytes = name.empty() ? std::nullopt : readSmallFile(path, kLargestTune, why);
    if (!bytes) {
        problem("cannot play the tune \"" + path + "\": " + why);
        return mci::kFileNotFound;
    }
    if (bytes->empty()) why = "is empty";
    const auto info = bytes->empty() ? std::nullopt : checkMidiFile(*bytes, &why);
    if (!info) {
        problem("cannot play the tune \"" + path + "\": " + why);
        return mci::kInvalidFile;
    }
    auto tune = backend_.load(std::move(*bytes), *info);
    if (!tune) return mci::kInvalidFile;
    // Lower case here must match the lookup in find().
    tunes_[lower(aliasWords[0])] = std::move(tune);
    return mci::kOk;
}

unsigned MciSequencer::sendString(const char* command, char* reply, unsigned replyLength,
                                  std::uintptr_t /*callback*/) {
    // Cleared first, so that a path that writes no reply leaves an empty string.
    if (reply != nullptr && replyLength > 0) reply[0] = '\0';
    if (command == nullptr) return mci::kUnrecognizedCommand;
    const std::string_view text(command);
    // Handled before words() splits the text, because a file name may hold blanks.
    if (text.size() > 5 && same(text.substr(0, 5), "open ")) return open(text.substr(5));

    const auto w = words(text);
    if (w.size() < 2) return mci::kUnrecognizedCommand;
    const std::string verb = lower(w[0]);
    const bool known = (verb == "play" && w.size() == 2) || (verb == "stop" && w.size() == 2) ||
                       (verb == "seek" && w.size() == 4 && same(w[2], "to") && w[3] == "0") ||
                       (verb == "status" && w.size() == 3 && same(w[2], "mode"));
    // Refused before the lookup, so a malformed command gives this code even when its alias is
    // unknown.
    if (!known) return mci::kUnrecognizedCommand;
    Tune* tune = find(w[1]);
    if (tune == nullptr) return mci::kInvalidDeviceName;

    if (verb == "play") {
        tune->play();
    } else if (verb == "stop") {
        tune->stop();
    } else if (verb == "seek") {
        tune->rewind();
    } else {
        return writeReply(reply, replyLength, tune->playing() ? "playing" : "stopped");
    }
    return mci::kOk;
}

}  // namespace marrowick
