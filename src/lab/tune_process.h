#pragma once
// The tuner's search run as its own program, marrowick-tune, and read as it streams: each
// candidate as it is played, then the search's document. The lab's Tune tab shows what this
// hears; a search stopped here stops as at Ctrl-C (SIGTERM).

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "analysis/reports.h"

namespace marrowick {
namespace lab {

class TuneProcess final : public QObject {
    Q_OBJECT

  public:
    explicit TuneProcess(QObject* parent = nullptr);
    // A search still running is killed: the lab is closing.
    ~TuneProcess() override;

    // Starts `program` with `arguments`, its candidates read against `goals`.
    void start(const QString& program, const QStringList& arguments,
               std::vector<analysis::Goal> goals);
    void stop();
    bool running() const { return process_.state() != QProcess::NotRunning; }

  signals:
    // Each candidate as the search first plays it, in order.
    void played(const analysis::Candidate& candidate);
    // The search's document, whole, as it wrote it.
    void reported(const analysis::TuneReport& report, const std::string& document);
    // The search ended: `ok` when it exited normally; `stopped` when stop() asked it to;
    // `why` its last line on standard error, or why it could not run.
    void ended(bool ok, bool stopped, const QString& why);

  private:
    void readOutput();
    void onExit(int code, QProcess::ExitStatus status);

    QProcess process_;
    std::vector<analysis::Goal> goals_;
    QByteArray pending_;  // output not yet ending in a newline
    QString errors_;      // what the search said on standard error, its last 4000 characters
    bool stopping_ = false;
};

}  // namespace lab
}  // namespace marrowick
