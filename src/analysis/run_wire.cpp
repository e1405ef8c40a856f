/*
 * Flattens batches and played runs into byte strings and rebuilds them. Out appends to a string it
 * owns, In walks a view with a cursor, and the put and get helpers build records from those two.
 * The bytes carry no field names or tags, so a value is known by its position alone: each decoder
 * has to read in exactly the order its encoder wrote, and a field added, dropped or moved on one
 * side needs the same change on the other. A decoder ends with In::end(), which catches a layout
 * that left bytes over.
 */
#include "analysis/run_wire.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace marrowick::analysis {

namespace {

// Collects the bytes in call order. take() moves them out, so it is the last call on an Out.
class Out {
  public:
    // Shifts pick the bytes by value, lowest first, so the machine's own byte order plays no part:
    // 0x0102 goes out as 02, 01 and six zeros.
    void word(std::uint64_t v) {
        for (int b = 0; b < 8; ++b)
            bytes_.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
    }
    // A negative number travels as its two's complement, -1 as eight ff bytes, and In::number()
    // casts it back.
    void number(long long v) { word(static_cast<std::uint64_t>(v)); }
    // The bit pattern goes out rather than a rounded text form, so infinities, NaN and -0.0 come
    // back as they were.
    void real(double v) { word(std::bit_cast<std::uint64_t>(v)); }
    void text(const std::string& s) {
        number(static_cast<long long>(s.size()));
        bytes_.append(s);
    }
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
};

// Reads over bytes it doesn't own: they must outlive the In. at_ never passes the end, as each
// read checks what is left before moving it.
class In {
  public:
    explicit In(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t word() {
        need(8);
        std::uint64_t v = 0;
        // Through unsigned char first: a plain char may be signed, and a byte of 0x80 or more
        // would then spread ones over the higher bytes of v.
        for (int b = 0; b < 8; ++b)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + b])) << (8 * b);
        at_ += 8;
        return v;
    }
    long long number() { return static_cast<long long>(word()); }
    // A count of things still to come, each at least `least` bytes: never more than the
    // bytes left could hold.
    std::size_t count(std::size_t least) {
        const long long n = number();
        // Dividing what is left, instead of multiplying n, can't overflow. With 40 bytes left and
        // least 16, a count of 2 passes and 3 throws. Callers resize to this count, so the check
        // also keeps a wrong one from asking for huge memory.
        if (n < 0 || static_cast<std::size_t>(n) > (bytes_.size() - at_) / least)
            throw std::invalid_argument("a count past the bytes");
        return static_cast<std::size_t>(n);
    }
    double real() { return std::bit_cast<double>(word()); }
    std::string text() {
        const std::size_t n = count(1);
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }
    void end() const {
        if (at_ != bytes_.size()) throw std::invalid_argument("bytes past the end");
    }

  private:
    void need(std::size_t n) const {
        // The subtraction is unsigned and doesn't wrap, since at_ stays at or below the size.
        if (bytes_.size() - at_ < n) throw std::invalid_argument("the bytes end early");
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

void put(Out& o, const CharacterStats& c) {
    o.text(c.name);
    for (long long v :
         {c.hpMax, c.hp, c.strength, c.deffence, c.speed, c.level, c.exp, c.expMax, c.money})
        o.number(v);
}

// Takes the fields in the order of the list in put() above, each narrowed back to the 16 bits it
// came from.
CharacterStats getStats(In& in) {
    CharacterStats c;
    c.name = in.text();
    for (Int16* v : {&c.hpMax, &c.hp, &c.strength, &c.deffence, &c.speed, &c.level, &c.exp,
                     &c.expMax, &c.money})
        *v = static_cast<Int16>(in.number());
    return c;
}

// An optional goes out as a flag and then a value, even when it is empty, so the fields after it
// keep their place in the order.
void put(Out& o, const RunRecord& r) {
    const RunResult& x = r.result;
    o.number(x.run);
    // The flag is what tells a seed of 0 from no seed, as both write the word 0.
    o.number(x.seed ? 1 : 0);
    o.word(x.seed.value_or(0));
    o.number(x.steps);
    for (const TallyField& f : kTallyFields)
        o.number(x.tallies.*f.inTallies);
    for (long long v : {x.battles, x.wins, x.escapes, x.defeats})
        o.number(v);
    o.number(x.breach ? 1 : 0);
    o.text(x.breach.value_or(""));
    put(o, x.hero);
    o.number(static_cast<long long>(r.samples.size()));
    for (const Sample& s : r.samples) {
        o.number(s.step);
        // The number of values isn't written: both sides take it from Sample itself.
        for (double v : s.values)
            o.real(v);
    }
    // No count here either. getRun() walks the milestones of a fresh RunRecord, so their number
    // and order must match on both sides.
    for (const std::optional<MilestoneHit>& m : r.milestones) {
        o.number(m ? 1 : 0);
        const MilestoneHit hit = m.value_or(MilestoneHit{});
        for (long long v : {hit.step, hit.battles, hit.deaths})
            o.number(v);
    }
}

RunRecord getRun(In& in) {
    RunRecord r;
    RunResult& x = r.result;
    x.run = static_cast<int>(in.number());
    const bool seeded = in.number() != 0;
    const std::uint64_t seed = in.word();
    if (seeded) x.seed = seed;
    x.steps = in.number();
    for (const TallyField& f : kTallyFields)
        x.tallies.*f.inTallies = static_cast<Int16>(in.number());
    for (long long* v : {&x.battles, &x.wins, &x.escapes, &x.defeats})
        *v = in.number();
    const bool breached = in.number() != 0;
    // Read even when there was no breach, to move past the empty text that put() wrote.
    std::string breach = in.text();
    if (breached) x.breach = std::move(breach);
    x.hero = getStats(in);
    // A sample takes one number for its step and one for each metric, which is the least size the
    // count is checked against.
    r.samples.resize(in.count(8 * (1 + kMetricCount)));
    for (Sample& s : r.samples) {
        s.step = in.number();
        for (double& v : s.values)
            v = in.real();
    }
    for (std::optional<MilestoneHit>& m : r.milestones) {
        const bool hit = in.number() != 0;
        MilestoneHit h;
        for (long long* v : {&h.step, &h.battles, &h.deaths})
            *v = in.number();
        if (hit) m = h;
    }
    return r;
}

}  // namespace

// Order: the play's numbers and the share, the batch's rules, the settings, then the rules of
// single points. Rules follow the rows of kRuleTable, so a new row travels without a change here.
std::string encodeBatch(const Batch& batch) {
    const PointPlay& play = batch.play;
    Out o;
    for (long long v : {play.steps, static_cast<long long>(play.runs),
                        static_cast<long long>(play.seed), play.sampleEvery,
                        static_cast<long long>(play.jobs), static_cast<long long>(play.untilLevel),
                        static_cast<long long>(batch.share), static_cast<long long>(batch.shares)})
        o.number(v);
    for (const RuleInfo& r : kRuleTable)
        o.number(play.rules.*r.value);
    o.number(static_cast<long long>(batch.settings.size()));
    for (const PanelValues& s : batch.settings) {
        for (int v : s)
            o.number(v);
    }
    // The count is 0 when no point has rules of its own; the decoder accepts that or one set for
    // each point.
    o.number(static_cast<long long>(play.pointRules.size()));
    for (const Rules& rules : play.pointRules) {
        for (const RuleInfo& r : kRuleTable)
            o.number(rules.*r.value);
    }
    return o.take();
}

Batch decodeBatch(std::string_view bytes) {
    In in(bytes);
    Batch batch;
    PointPlay& play = batch.play;
    play.steps = in.number();
    play.runs = static_cast<int>(in.number());
    // Written as a signed number and read as a word: the same 64 bits, so seeds above the signed
    // range survive.
    play.seed = in.word();
    play.sampleEvery = in.number();
    play.jobs = static_cast<int>(in.number());
    play.untilLevel = static_cast<int>(in.number());
    batch.share = static_cast<int>(in.number());
    batch.shares = static_cast<int>(in.number());
    for (const RuleInfo& r : kRuleTable)
        play.rules.*r.value = static_cast<int>(in.number());
    batch.settings.resize(in.count(8 * kPanelEntryCount));
    for (PanelValues& s : batch.settings) {
        for (int& v : s)
            v = static_cast<int>(in.number());
    }
    play.pointRules.resize(in.count(8 * kRuleTable.size()));
    // Rules pair with settings by index, so any other count would leave points without rules or
    // rules without a point.
    if (!play.pointRules.empty() && play.pointRules.size() != batch.settings.size())
        throw std::invalid_argument("rules for other points than the batch's");
    for (Rules& rules : play.pointRules) {
        for (const RuleInfo& r : kRuleTable)
            rules.*r.value = static_cast<int>(in.number());
    }
    in.end();
    return batch;
}

std::string encodePlayed(const PlayedRuns& played) {
    Out o;
    o.number(played.cancelled ? 1 : 0);
    o.number(played.signal);
    o.number(static_cast<long long>(played.runs.size()));
    for (const RunRecord& r : played.runs)
        put(o, r);
    return o.take();
}

PlayedRuns decodePlayed(std::string_view bytes) {
    In in(bytes);
    PlayedRuns played;
    played.cancelled = in.number() != 0;
    played.signal = static_cast<int>(in.number());
    // 8 is only a loose lower bound, as a run takes many more bytes; getRun()'s own reads throw
    // where the bytes run out.
    played.runs.resize(in.count(8));
    for (RunRecord& r : played.runs)
        r = getRun(in);
    in.end();
    return played;
}

}  // namespace marrowick::analysis
