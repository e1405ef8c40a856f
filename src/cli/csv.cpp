/*
 * Turns each step that ends a battle into one text row, gathered in memory and passed on in
 * chunks. onStep fills the buffer, and flush empties it into the stream or the sink.
 */
#include "cli/csv.h"

#include "analysis/battles.h"
#include "common/json.h"

namespace marrowick::cli {

std::string CsvWriter::header() {
    std::string h = "run,battle,step,outcome,level,hp,hp_max,exp,exp_max,money";
    for (const TallyField& f : kTallyFields)
        h += "," + std::string(f.key);
    return h + "\n";
}

namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

}  // namespace

void CsvWriter::onStep(const StepView& v) {
    // Counted before the early return, so a battle gets its number even when its Call step has no
    // outcome; the first is 1.
    if (v.result.action == Action::Call) ++battle_;
    if (v.result.outcome == Outcome::None) return;
    const CharacterStats& h = v.sim.hero().stats();
    const World& w = v.sim.world();
    const long long fields[] = {run_, battle_, v.step};
    for (long long f : fields) {
        json::appendNumber(rows_, f);
        rows_.push_back(',');
    }
    rows_.append(analysis::battleEndName(analysis::battleEndOf(v.result.outcome)));
    for (long long f : {h.level, h.hp, h.hpMax, h.exp, h.expMax, h.money}) {
        rows_.push_back(',');
        json::appendNumber(rows_, f);
    }
    for (const TallyField& f : kTallyFields) {
        rows_.push_back(',');
        json::appendNumber(rows_, w.*f.inWorld);
    }
    rows_.push_back('\n');
    // Tested after a whole row, so a chunk never ends inside one.
    if (rows_.size() >= kFlushBytes) flush();
}

void CsvWriter::flush() {
    if (direct_ != nullptr) {
        direct_->write(rows_.data(), static_cast<std::streamsize>(rows_.size()));
    } else if (sink_ != nullptr && !rows_.empty()) {
        // write stands first so that it is called even after a failure, while one false result
        // sticks.
        sinkOk_ = sink_->write(run_, rows_) && sinkOk_;
    }
    rows_.clear();
}

}  // namespace marrowick::cli
