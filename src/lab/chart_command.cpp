/*
 * Turns one command-line request into a chart file. The kind is looked up in a table, the options
 * are checked, the result is read, and a chart is built on a widget that is never shown and handed
 * to exportWidget. The helpers return either the value wanted or the sentence that says why there
 * is none, so drawChartCommand stops at the first refusal and nothing is written before all checks
 * have passed. Checks that need no result run before the file is read; those that compare the
 * request with what the result varies run after it.
 */
#include "lab/chart_command.h"

#include <QApplication>
#include <QPalette>
#include <cstdio>
#include <memory>

#include "common/named_files.h"
#include "lab/charts.h"

namespace marrowick {
namespace lab {

namespace {

// Decides what a kind needs of the result: Trajectory and Milestones draw one chosen point, Sweep
// needs exactly one varying setting and Heat exactly two. whyNot holds requests to this.
enum class Shape { Trajectory, Milestones, Sweep, Heat };

struct Kind {
    const char* name;
    const char* what;
    Shape shape;
    TrajectoryMetric metric;
};

// `metric` is read for Trajectory rows alone, so the others leave it value-initialised. A new row
// shows up by itself in chartKinds and in the names a refusal lists; a new Shape also needs a case
// in drawChartCommand.
constexpr Kind kKinds[] = {
    {"level", "レベル against steps: median, p25–p75 and p5–p95", Shape::Trajectory,
     TrajectoryMetric::Level},
    {"money", "金 against steps", Shape::Trajectory, TrajectoryMetric::Money},
    {"hp-max", "maximum HP against steps", Shape::Trajectory, TrajectoryMetric::HpMax},
    {"deaths", "deaths per 1000 battles against steps", Shape::Trajectory,
     TrajectoryMetric::DeathsPer1000},
    {"milestones", "battles to each level milestone", Shape::Milestones, {}},
    {"sweep", "a metric against the one swept setting", Shape::Sweep, {}},
    {"heatmap", "a metric over a two-setting grid", Shape::Heat, {}},
};

// Returns the exit status, so that a check can end with `return refuse(...)`. 2 means a bad
// request; a chart that could not be written gives 1.
int refuse(const QString& why) {
    std::fprintf(stderr, "marrowick: --chart: %s\n", qUtf8Printable(why));
    return 2;
}

// The match is exact, case included. The pointer is into the static table, so it stays valid; null
// when no row has the name.
const Kind* kindNamed(const QString& name) {
    for (const Kind& k : kKinds) {
        if (name == QLatin1String(k.name)) return &k;
    }
    return nullptr;
}

// The index of the point --point chooses, or why none is.
std::variant<std::size_t, QString> chosenPoint(const LabResult& result, const QStringList& wanted) {
    const std::vector<int> varying = result.header.grid.varyingKnobs();
    // Starting from the first point's values means that settings the result does not vary need not
    // be named.
    analysis::Knobs values = result.points.front().knobs();
    std::vector<bool> named(analysis::kKnobCount, false);
    for (const QString& w : wanted) {
        const std::string text = w.toStdString();
        // A constant of the rules a sweep varies, by its name: level_up.hp_divisor=4.
        const int rule = analysis::knobNamed(text.substr(0, text.find('=')), true);
        if (rule >= 0 && analysis::isRuleKnob(rule)) {
            bool whole = false;
            // Everything after the first '=' must be one number: "x=4=5" leaves "4=5" and "x"
            // leaves nothing, and both are refused here.
            const int value = w.section(QLatin1Char('='), 1).toInt(&whole);
            if (!whole)
                return QStringLiteral("--point \"%1\": the value must be a whole number").arg(w);
            values.set(rule, value);
            named[rule] = true;
            continue;
        }
        // Any whole number: a result may hold points outside today's ranges.
        const auto parsed = parseSettingValue(text, true);
        if (const auto* why = std::get_if<std::string>(&parsed))
            return QStringLiteral("--point ") + QString::fromStdString(*why);
        const auto [entry, value] = std::get<SettingValue>(parsed);
        values.set(entry, value);
        named[entry] = true;
    }
    if (varying.empty()) return std::size_t{0};
    QStringList missing;
    // Every varying setting must be named. The values began as the first point's, so a forgotten
    // one would otherwise draw the first value without a word.
    for (int e : varying) {
        if (!named[e])
            missing << (analysis::isRuleKnob(e) ? QString::fromStdString(analysis::knobKey(e))
                                                : settingKey(e));
    }
    if (!missing.isEmpty())
        return QStringLiteral("the result holds %1 points: choose one with --point for %2")
            .arg(result.points.size())
            .arg(missing.join(QStringLiteral(" and ")));
    // Well-formed values can still lie between the grid's points, which is why the lookup may find
    // nothing.
    if (const auto found = pointIndex(result, values)) return *found;
    return QStringLiteral("the result has no point %1").arg(wanted.join(QStringLiteral(", ")));
}

std::variant<analysis::MetricStatistic, QString> chosenMetric(const ChartRequest& r) {
    bool number = true;
    const int level = r.level.isEmpty() ? 10 : r.level.toInt(&number);
    const QString name = r.metric.isEmpty() ? QStringLiteral("battles_to_level") : r.metric;
    // toInt gives 0 for text that is no number; -1 is passed in its place, so a mistyped level is
    // not taken for level 0.
    const auto metric = analysis::parseMetricStatistic(name.toStdString(), number ? level : -1);
    if (const auto* why = std::get_if<std::string>(&metric))
        return QStringLiteral("--metric%1: %2")
            .arg(r.level.isEmpty() ? QString() : QStringLiteral(" at --level %1").arg(r.level),
                 QString::fromStdString(*why));
    return std::get<analysis::MetricStatistic>(metric);
}

std::variant<QSize, QString> sizeOf(const QString& size) {
    const QStringList wh = size.split('x');
    // A missing part reads as 0 and fails the range: "1200" becomes 1200 by 0. "1200x800x2" has
    // good numbers but three parts, so the count is tested too. The separator is a small x.
    const QSize pixels(wh.value(0).toInt(), wh.value(1).toInt());
    if (wh.size() != 2 || pixels.width() < 100 || pixels.height() < 100 || pixels.width() > 10000 ||
        pixels.height() > 10000)
        return QStringLiteral("--size must be WIDTHxHEIGHT from 100 to 10000, not \"%1\"")
            .arg(size);
    return pixels;
}

// Whether the kind fits what the result varies and what was asked of it; "" when it does.
QString whyNot(const Kind& kind, const LabResult& result, const ChartRequest& r) {
    const std::size_t varying = result.header.grid.varyingKnobs().size();
    const bool perPoint = kind.shape == Shape::Trajectory || kind.shape == Shape::Milestones;
    // An option that would have no effect on this kind is refused rather than ignored.
    if (perPoint && (!r.metric.isEmpty() || !r.level.isEmpty()))
        return QStringLiteral("--metric and --level are for sweep and heatmap; %1 draws one point")
            .arg(QLatin1String(kind.name));
    if (!perPoint && !r.point.isEmpty())
        return QStringLiteral("--point is for one point's charts; %1 draws every point")
            .arg(QLatin1String(kind.name));
    if (kind.shape == Shape::Sweep && varying != 1)
        return varying == 0 ? QStringLiteral(
                                  "the result varies no setting: there is no sweep to "
                                  "draw (level or milestones draw its one point)")
                            : QStringLiteral(
                                  "the result varies %1 settings: a sweep chart draws "
                                  "one (heatmap draws two)")
                                  .arg(varying);
    if (kind.shape == Shape::Sweep && r.metric.contains(QLatin1Char('(')))
        return QStringLiteral(
            "a sweep chart draws each point's median in its p25–p75 and p5–p95 bands: a "
            "statistic of its own is for heatmap, which colours the cells by it");
    if (kind.shape == Shape::Heat && varying != 2)
        return QStringLiteral("a heat map needs a sweep over two settings; the result varies %1")
            .arg(varying);
    return {};
}

}  // namespace

QStringList chartKinds() {
    QStringList kinds;
    for (const Kind& k : kKinds)
        kinds << QStringLiteral("%1 (%2)").arg(QLatin1String(k.name), QString::fromUtf8(k.what));
    return kinds;
}

// Needs a QApplication, for the palette and the widgets. Each variant is tested with get_if before
// its value is taken further down, so those std::get calls cannot throw.
int drawChartCommand(const ChartRequest& r) {
    const Kind* kind = kindNamed(r.kind);
    if (kind == nullptr) {
        QStringList names;
        for (const Kind& k : kKinds)
            names << QLatin1String(k.name);
        return refuse(QStringLiteral("no chart \"%1\"; one of: %2")
                          .arg(r.kind, names.join(QStringLiteral(", "))));
    }
    if (const QString why = whyNotExportable(r.output); !why.isEmpty())
        return refuse(QStringLiteral("cannot write \"%1\": %2").arg(r.output, why));
    // By any name, a link's included: the chart would replace the result it is drawn from.
    if (const auto why = whyNotWritable({{"--output", r.output.toStdString()}},
                                        {{"--input", r.input.toStdString()}}))
        return refuse(QString::fromStdString(*why));
    // exportWidget draws a PNG for any ending but .svg, so without this check "chart.pdf" would be
    // filled with PNG bytes.
    if (!r.output.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) &&
        !r.output.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return refuse(
            QStringLiteral("the output must end in .svg or .png, not \"%1\"").arg(r.output));
    const auto pixels = sizeOf(r.size);
    if (const auto* why = std::get_if<QString>(&pixels)) return refuse(*why);
    const auto metric = chosenMetric(r);
    if (const auto* why = std::get_if<QString>(&metric)) return refuse(*why);
    const auto read = analysis::readResultFile(r.input.toStdString());
    if (const auto* why = std::get_if<std::string>(&read))
        return refuse(QString::fromStdString(*why));
    // Shared because HeatMap takes a share of it. The other charts copy the numbers they draw, so
    // the bare pointer in `drawn` is enough for them.
    auto result = std::make_shared<LabResult>();
    result->header = std::get<analysis::ReadResult>(read).header;
    result->points = std::get<analysis::ReadResult>(read).points;
    // Must come before chosenPoint, which reads the first point without looking whether there is
    // one.
    if (result->points.empty()) return refuse(QStringLiteral("\"%1\" holds no point").arg(r.input));
    if (const QString why = whyNot(*kind, *result, r); !why.isEmpty()) return refuse(why);
    std::size_t point = 0;
    if (kind->shape == Shape::Trajectory || kind->shape == Shape::Milestones) {
        const auto chosen = chosenPoint(*result, r.point);
        if (const auto* why = std::get_if<QString>(&chosen)) return refuse(*why);
        point = std::get<std::size_t>(chosen);
    }

    const QPalette palette = QApplication::palette();
    // The empty label marks a result drawn alone: its bands carry no prefix in the legend, and the
    // milestones title gains its count of runs.
    const std::vector<Drawn> drawn{{result.get(), QString(), point}};
    const analysis::MetricStatistic measure = std::get<analysis::MetricStatistic>(metric);
    const SweepMetric m = measure.metric;
    std::unique_ptr<QWidget> view;
    switch (kind->shape) {
        case Shape::Heat: {
            HeatOptions options;
            options.statistic = measure.statistic;
            view = std::make_unique<HeatMap>(result, m, options);
            break;
        }
        case Shape::Sweep:
            view = std::make_unique<HoverView>(sweepChart(drawn, m, palette));
            break;
        case Shape::Milestones:
            view = std::make_unique<HoverView>(milestonesChart(drawn, palette));
            break;
        case Shape::Trajectory:
            view = std::make_unique<HoverView>(
                trajectoryChart(drawn, kind->metric, TrajectoryAxis::Steps, palette));
            break;
    }
    const QSize size = std::get<QSize>(pixels);
    view->resize(size);
    if (const QString why = exportWidget(*view, r.output, size); !why.isEmpty()) {
        std::fprintf(stderr, "marrowick: --chart: cannot write \"%s\": %s\n",
                     qUtf8Printable(r.output), qUtf8Printable(why));
        return 1;
    }
    return 0;
}

}  // namespace lab
}  // namespace marrowick
