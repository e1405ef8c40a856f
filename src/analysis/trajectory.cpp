/*
 * Follows one run and gathers its samples and milestones. onLoad records the state at step 0,
 * onStep then counts each step, and take moves the record out, so it comes last and only once.
 * Counters are raised before a milestone or sample is stored, so both include the current step.
 */
#include "analysis/trajectory.h"

namespace marrowick::analysis {

long long defaultSampleEvery(long long steps) {
    constexpr long long kSamples = 200;
    // Rounded up, so the interval never gives more than 200 samples after the one at step 0: 250
    // steps are sampled every 2, which makes 125.
    return steps <= kSamples ? 1 : (steps + kSamples - 1) / kSamples;
}

void Recorder::onLoad(const Simulation& sim, const RunSpec& spec, std::optional<std::uint64_t>) {
    // A hero who loads above the first milestone levels has them marked at step 0, even when no
    // samples are kept.
    reachMilestones(0, sim.hero().Level());
    if (sampleEvery_ <= 0) return;
    record_.samples.reserve(static_cast<std::size_t>(spec.steps / sampleEvery_ + 1));
    sample(0, sim.hero().stats());
    untilSample_ = sampleEvery_;
}

// Action and outcome are counted apart: a failed escape raises only attempts_, a successful one
// escapes_ as well.
void Recorder::onStep(const StepView& v) {
    switch (v.result.action) {
        case Action::Call:
            ++battles_;
            break;
        case Action::Inn:
            ++inns_;
            break;
        case Action::Escape:
            ++attempts_;
            break;
        case Action::Attack:
        case Action::Enemy:
            break;
    }
    switch (v.result.outcome) {
        case Outcome::Won:
            ++wins_;
            // The hero's level rises only with a victory.
            reachMilestones(v.step, v.sim.hero().Level());
            break;
        case Outcome::Lost:
            ++deaths_;
            break;
        case Outcome::Escaped:
            ++escapes_;
            break;
        case Outcome::None:
            break;
    }
    // The countdown is touched only when sampling is on; it reaches 0 at steps K, 2K and so on.
    if (sampleEvery_ > 0 && --untilSample_ == 0) {
        sample(v.step, v.sim.hero().stats());
        untilSample_ = sampleEvery_;
    }
}

void Recorder::sample(long long step, const CharacterStats& h) {
    Sample s;
    s.step = step;
    auto& x = s.values;
    x[kBattles] = static_cast<double>(battles_);
    x[kLevel] = h.level;
    x[kHpMax] = h.hpMax;
    x[kHp] = h.hp;
    x[kMoney] = h.money;
    x[kExp] = h.exp;
    x[kInns] = static_cast<double>(inns_);
    x[kDeaths] = static_cast<double>(deaths_);
    x[kEscapeAttempts] = static_cast<double>(attempts_);
    x[kEscapes] = static_cast<double>(escapes_);
    x[kWins] = static_cast<double>(wins_);
    x[kDeathsPer1000] = deathsPer1000(deaths_, battles_);
    record_.samples.push_back(s);
}

void Recorder::reachMilestones(long long step, int level) {
    if (untilLevel_ > 0 && level >= untilLevel_) reachedEnd_ = true;
    // A loop, because one call can pass several milestones: a first call at level 5 fills those
    // for 2, 3 and 5 with the same hit. nextMilestone_ only moves forward, so a later call cannot
    // overwrite a first reaching.
    while (nextMilestone_ < kMilestoneCount && level >= kMilestoneLevels[nextMilestone_]) {
        record_.milestones[nextMilestone_] = MilestoneHit{step, battles_, deaths_};
        ++nextMilestone_;
    }
}

RunRecord Recorder::take(RunResult result) {
    record_.result = std::move(result);
    return std::move(record_);
}

}  // namespace marrowick::analysis
