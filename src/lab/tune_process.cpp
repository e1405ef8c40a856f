/*
 * Runs the search program as a child process and turns its output into signals. Standard output is
 * gathered until a line is whole, then told apart by its start or kind: a candidate goes out
 * through played, a tune report through reported. Normal exit, a stop and a failed start all end
 * in onExit, which emits ended last.
 */
#include "lab/tune_process.h"

namespace marrowick {
namespace lab {

TuneProcess::TuneProcess(QObject* parent) : QObject(parent) {
    connect(&process_, &QProcess::readyReadStandardOutput, this, &TuneProcess::readOutput);
    connect(&process_, &QProcess::readyReadStandardError, this, [this] {
        errors_ += QString::fromUtf8(process_.readAllStandardError());
        errors_ = errors_.right(4000);
    });
    connect(&process_, &QProcess::finished, this, &TuneProcess::onExit);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // A program that fails to start never emits finished, so its end is reported here. Other
        // errors are left alone: a crash also emits finished, and ended would go out twice.
        if (e == QProcess::FailedToStart) onExit(-1, QProcess::CrashExit);
    });
}

TuneProcess::~TuneProcess() {
    if (!running()) return;
    // Disconnected first, so the kill does not reach onExit and emit ended from an object being
    // destroyed.
    process_.disconnect(this);
    process_.kill();
    process_.waitForFinished(5000);
}

void TuneProcess::start(const QString& program, const QStringList& arguments,
                        std::vector<analysis::Goal> goals) {
    goals_ = std::move(goals);
    pending_.clear();
    errors_.clear();
    stopping_ = false;
    process_.start(program, arguments);
}

void TuneProcess::stop() {
    if (!running()) return;
    stopping_ = true;
    process_.terminate();  // SIGTERM: the search stops as at Ctrl-C
}

void TuneProcess::readOutput() {
    pending_ += process_.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const std::string line = pending_.left(end).toStdString();
        pending_.remove(0, end + 1);
        if (line.starts_with("{\"candidate\":")) {
            auto c = analysis::parseCandidateLine(line, goals_);
            if (auto* candidate = std::get_if<analysis::Candidate>(&c)) emit played(*candidate);
        } else if (analysis::reportKind(line) == std::optional<std::string>("tune")) {
            auto r = analysis::parseTuneJson(line);
            if (auto* report = std::get_if<analysis::TuneReport>(&r))
                emit reported(*report, line + "\n");
        }
    }
}

void TuneProcess::onExit(int code, QProcess::ExitStatus status) {
    // Takes in what arrived since the last read, so the closing report goes out before ended.
    readOutput();
    const bool stopped = stopping_;
    stopping_ = false;
    // Splitting an empty text still gives one empty string, hence the test on the last line before
    // falling back to errorString.
    const QStringList said = errors_.trimmed().split(QLatin1Char('\n'));
    const QString why =
        said.isEmpty() || said.back().isEmpty() ? process_.errorString() : said.back();
    emit ended(code == 0 && status == QProcess::NormalExit, stopped, why);
}

}  // namespace lab
}  // namespace marrowick
