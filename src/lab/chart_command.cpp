#include "lab/chart_command.h"

#include <QApplication>
#include <QPalette>
#include <cstdio>
#include <memory>

#include "lab/charts.h"

namespace marrowick {
namespace lab {

namespace {

struct Kind {
    const char* name;
    const char* what;
};

constexpr Kind kKinds[] = {
    {"level", "レベル against steps: median, p25–p75 and p5–p95"},
    {"money", "金 against steps"},
    {"hp-max", "maximum HP against steps"},
    {"deaths", "deaths per 1000 battles against steps"},
    {"milestones", "battles to each level milestone"},
    {"sweep", "battles to level 10 against the swept setting"},
    {"heatmap", "battles to level 10 over a two-setting grid"},
};

int refuse(const QString& why) {
    std::fprintf(stderr, "marrowick: --chart: %s\n", qUtf8Printable(why));
    return 2;
}

}  // namespace

QStringList chartKinds() {
    QStringList kinds;
    for (const Kind& k : kKinds)
        kinds << QStringLiteral("%1 (%2)").arg(QLatin1String(k.name), QString::fromUtf8(k.what));
    return kinds;
}

int drawChartCommand(const QString& kind, const QString& input, const QString& output,
                     const QString& size) {
    if (const QString why = whyNotExportable(output); !why.isEmpty())
        return refuse(QStringLiteral("cannot write \"%1\": %2").arg(output, why));
    const auto read = analysis::readResultFile(input.toStdString());
    if (const auto* why = std::get_if<std::string>(&read))
        return refuse(QString::fromStdString(*why));
    LabResult result;
    result.header = std::get<analysis::ReadResult>(read).header;
    result.points = std::get<analysis::ReadResult>(read).points;
    if (result.points.empty()) return refuse(QStringLiteral("\"%1\" holds no point").arg(input));
    if (!output.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) &&
        !output.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return refuse(
            QStringLiteral("the output must end in .svg or .png, not \"%1\"").arg(output));
    const QStringList wh = size.split('x');
    const QSize pixels(wh.value(0).toInt(), wh.value(1).toInt());
    if (wh.size() != 2 || pixels.width() < 100 || pixels.height() < 100 || pixels.width() > 10000 ||
        pixels.height() > 10000)
        return refuse(
            QStringLiteral("--size must be WIDTHxHEIGHT from 100 to 10000, not \"%1\"").arg(size));

    const QPalette palette = QApplication::palette();
    const std::vector<Drawn> drawn{{&result, QString()}};
    const SweepMetric toLevel10{SweepMetric::BattlesToLevel, 10};
    std::unique_ptr<QWidget> view;
    if (kind == QLatin1String("heatmap")) {
        if (result.header.grid.varying().size() < 2)
            return refuse(QStringLiteral("a heat map needs a sweep over two settings"));
        view = std::make_unique<HeatMap>(result, toLevel10);
    } else if (kind == QLatin1String("sweep")) {
        view = std::make_unique<HoverView>(sweepChart(drawn, toLevel10, palette));
    } else if (kind == QLatin1String("milestones")) {
        view = std::make_unique<HoverView>(milestonesChart(drawn, 0, palette));
    } else {
        TrajectoryMetric metric;
        if (kind == QLatin1String("level")) {
            metric = TrajectoryMetric::Level;
        } else if (kind == QLatin1String("money")) {
            metric = TrajectoryMetric::Money;
        } else if (kind == QLatin1String("hp-max")) {
            metric = TrajectoryMetric::HpMax;
        } else if (kind == QLatin1String("deaths")) {
            metric = TrajectoryMetric::DeathsPer1000;
        } else {
            return refuse(QStringLiteral("no chart \"%1\"; one of: level, money, hp-max, deaths, "
                                         "milestones, sweep, heatmap")
                              .arg(kind));
        }
        view = std::make_unique<HoverView>(
            trajectoryChart(drawn, 0, metric, TrajectoryAxis::Steps, palette));
    }
    view->resize(pixels);
    if (const QString why = exportWidget(*view, output, pixels); !why.isEmpty()) {
        std::fprintf(stderr, "marrowick: --chart: cannot write \"%s\": %s\n",
                     qUtf8Printable(output), qUtf8Printable(why));
        return 1;
    }
    return 0;
}

}  // namespace lab
}  // namespace marrowick
