/*
 * Builds each line of the trace as text in one string, line_, and hands it to the stream in large
 * blocks. onLoad appends the header line and onStep a line for each step; both finish through
 * endLine, which calls flush once enough text is held. What remains goes out at the next flush, at
 * the latest from the destructor. The append functions add fragments to a string their caller
 * owns, and the caller places the commas between them.
 */
#include "cli/trace.h"

#include "battle/rules.h"
#include "common/json.h"
#include "simulator/settings_panel.h"

namespace marrowick::cli {

namespace {
// A threshold, not a cap: it is tested after a whole line, so the text held can pass it by up to
// one line.
constexpr std::size_t kFlushBytes = 1 << 20;
// Format 2 marks its first line and spells every key in snake_case, the settings by their
// keys; the traces before had no format and named things as the rules' variables.
constexpr int kTraceFormat = 2;
}  // namespace

// The comma test compares addresses, so f must stay a reference into kTallyFields: a copy would
// have another address and put a comma before the first key too.
void appendTallies(std::string& out, const Tallies& t) {
    for (const TallyField& f : kTallyFields) {
        if (&f != kTallyFields.data()) out.push_back(',');
        json::appendKey(out, f.key);
        json::appendNumber(out, t.*f.inTallies);
    }
}

// The text opens with its own comma, so it must follow a finished member; with the default rules
// nothing is added and the line is still valid JSON.
void appendRulesField(std::string& out, const Rules& rules) {
    if (rules == kDefaultRules) return;
    out.append(",\"rules\":");
    out.append(rulesJson(rules));
}

// Without a default case a compiler can warn when a new Action has no name here; "?" is left for a
// value outside the enumerators.
std::string_view actionName(Action action) {
    switch (action) {
        case Action::Inn:
            return "inn";
        case Action::Call:
            return "call";
        case Action::Escape:
            return "escape";
        case Action::Attack:
            return "attack";
        case Action::Enemy:
            return "enemy";
    }
    return "?";
}

void appendCharacter(std::string& out, const Character& c) {
    appendStats(out, c.stats());
}

void appendStats(std::string& out, const CharacterStats& v) {
    out.append("{");
    json::appendKey(out, "name");
    json::appendString(out, v.name);
    out.push_back(',');
    json::appendIntFields(out, {{"level", v.level},
                                {"hp_max", v.hpMax},
                                {"hp", v.hp},
                                {"strength", v.strength},
                                {"deffence", v.deffence},
                                {"speed", v.speed},
                                {"exp", v.exp},
                                {"exp_max", v.expMax},
                                {"money", v.money}});
    out.push_back('}');
}

void TraceWriter::onLoad(const Simulation& sim, const RunSpec& spec,
                         std::optional<std::uint64_t> seed) {
    line_.append("{\"marrowick\":\"trace\",");
    json::appendIntFields(line_, {{"format", kTraceFormat}});
    appendRulesField(line_, spec.rules);
    line_.append(",\"settings\":{");
    // One index serves both arrays: spec.settings must keep the order of kPanelEntries, or values
    // land under the wrong keys.
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (i > 0) line_.push_back(',');
        json::appendKey(line_, kPanelEntries[i].key);
        json::appendNumber(line_, spec.settings[i]);
    }
    line_.append("},");
    json::appendKey(line_, "seed");
    // The key is written even without a seed, and null keeps that case apart from a given seed of
    // 0.
    if (seed) {
        json::appendNumber(line_, *seed);
    } else {
        line_.append("null");
    }
    line_.push_back(',');
    json::appendKey(line_, "hero");
    appendCharacter(line_, sim.hero());
    line_.push_back(',');
    json::appendKey(line_, "enemy");
    appendCharacter(line_, sim.enemy());
    line_.push_back('}');
    endLine();
}

void TraceWriter::onStep(const StepView& v) {
    const World& w = v.sim.world();
    line_.push_back('{');
    json::appendKey(line_, "step");
    json::appendNumber(line_, v.step);
    line_.push_back(',');
    json::appendKey(line_, "action");
    json::appendString(line_, actionName(v.result.action));
    line_.push_back(',');
    json::appendKey(line_, "draws");
    line_.push_back('[');
    // A step without draws gives an empty array, so the key is there on every line.
    for (std::size_t i = 0; i < v.draws.size(); ++i) {
        if (i > 0) line_.push_back(',');
        json::appendNumber(line_, v.draws[i]);
    }
    line_.append("],");
    json::appendKey(line_, "turn");
    json::appendNumber(line_, v.sim.intTurn());
    line_.push_back(',');
    json::appendKey(line_, "hero");
    appendCharacter(line_, v.sim.hero());
    line_.push_back(',');
    json::appendKey(line_, "enemy");
    appendCharacter(line_, v.sim.enemy());
    line_.push_back(',');
    json::appendKey(line_, "message");
    json::appendString(line_, v.txtMes);
    line_.push_back(',');
    json::appendKey(line_, "status");
    line_.push_back('[');
    for (std::size_t i = 0; i < v.lblParam.size(); ++i) {
        if (i > 0) line_.push_back(',');
        json::appendString(line_, v.lblParam[i].text());
    }
    line_.append("],");
    json::appendKey(line_, "tallies");
    line_.push_back('{');
    appendTallies(line_, talliesOf(w));
    line_.append("}}");
    endLine();
}

// The size is tested only after the newline, so a block handed to the stream ends with a complete
// line.
void TraceWriter::endLine() {
    line_.push_back('\n');
    if (line_.size() >= kFlushBytes) flush();
}

// A failed write on a stream that does not throw still drops the text; the stream's state then
// makes keepGoing false. The stream itself is not flushed here.
void TraceWriter::flush() {
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    line_.clear();
}

}  // namespace marrowick::cli
