/*
 * Turns observed steps into text for two outputs: finished battles become CSV rows through a
 * BattleLog callback, and narration is appended step by step. Both gather in a BufferedOut,
 * written once enough is held.
 */
#include "cli/run_logs.h"

#include "common/json.h"

namespace marrowick::cli {

// The callback keeps this writer's address, so a copied or moved writer would still append to the
// old one's buffer.
BattlesWriter::BattlesWriter(std::ostream& out)
    : out_(out), log_([this](const analysis::BattleRow& row) {
          analysis::appendBattleRow(out_.text(), row);
          out_.maybeFlush();
      }) {}

namespace {

void appendHp(std::string& out, const Character& c) {
    out.append(c.Name()).append(" HP ");
    json::appendNumber(out, c.Hp());
    out.push_back('/');
    json::appendNumber(out, c.HpMax());
}

}  // namespace

void appendShownText(std::string& out, std::string_view text) {
    // "a\r\nb" gives "a\n" and "b\n"; empty text adds nothing.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        out.append(text.substr(at, end == std::string_view::npos ? end : end - at));
        out.push_back('\n');
        if (end == std::string_view::npos) break;
        at = end + 2;
    }
}

void NarrationLog::onStep(const StepView& v) {
    std::string& out = out_.text();
    out.append("step ");
    json::appendNumber(out, v.step);
    out.append(": ");
    appendHp(out, v.sim.hero());
    if (v.sim.enemy().HpMax() > 0) {
        out.append(", ");
        appendHp(out, v.sim.enemy());
    }
    out.push_back('\n');
    appendShownText(out, v.txtMes);
    out_.maybeFlush();
}

}  // namespace marrowick::cli
