/*
 * Lets the designer state a search, runs it in a separate program and shows what it found. run()
 * turns the inputs into a command line and keeps the goals and ranges asked for in searched_ and
 * searchedRanges_, so that later edits of the inputs don't change what the results are read by.
 * Candidates reach onPlayed, which collects them in candidates_ and plans a redraw; a report is
 * put in report_ before onEnded chooses between showReport and the endings without one. The front
 * table's rows follow report_ or, after a stop, stoppedBest_, and frontSettings uses the same two
 * to turn a row back into settings.
 */
#include "lab/tune_panel.h"

#include <QChart>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QSplitter>
#include <cmath>

#include "analysis/runs.h"
#include "lab/charts.h"
#include "lab/compact_combo.h"
#include "lab/lab_result.h"
#include "lab/settings_form.h"
#include "lab/sweep_job.h"
#include "widgets/accessibility.h"

namespace marrowick {
namespace lab {

namespace {

// The settings a new tab searches: the designer's first question's.
constexpr std::array<int, 3> kFirstVaried{kEntryEnemyPower, kEntryExpRate, kEntryLvUpSpeed};

// The misses of a candidate as the charts and the table say them.
QString missText(double miss) {
    // An infinite miss stands for a value that could not be had, and has to be caught before it is
    // put into "missed by".
    if (std::isinf(miss)) return TunePanel::tr("not known");
    return miss == 0 ? TunePanel::tr("met") : TunePanel::tr("missed by %1").arg(goalNumber(miss));
}

// A goal's estimate as its interval says it: met only when the interval lies inside.
QString verdictText(const analysis::Goal& goal, const analysis::GoalEstimate& e) {
    switch (analysis::verdictOf(goal, e)) {
        case analysis::Verdict::Met:
            return TunePanel::tr("met");
        case analysis::Verdict::Uncertain:
            return TunePanel::tr("uncertain");
        case analysis::Verdict::Missed:
            break;
    }
    // Only a clear miss gets here, so the distance is told just where the interval leaves no
    // doubt.
    return missText(e.miss);
}

}  // namespace

TunePanel::TunePanel(SettingsForm* form, QWidget* parent)
    : QWidget(parent),
      form_(form),
      program_(QCoreApplication::applicationDirPath() + QStringLiteral("/marrowick-tune")),
      runs_(new QSpinBox()),
      budget_(new QSpinBox()),
      steps_(new QDoubleSpinBox()),
      run_(new QPushButton(tr("&Search"))),
      cancel_(new QPushButton(tr("Stop"))),
      use_(new QPushButton(tr("&Use these settings"))),
      open_(new QPushButton(tr("&Open its charts"))),
      bar_(new QProgressBar()),
      status_(new QLabel()),
      runButtons_(*run_, *cancel_),
      front_(new QTableView()),
      charts_(new ChartPair(kNarrowWidth)),
      candidatesTable_(new QTableView()) {
    setObjectName(QStringLiteral("tunePanel"));
    use_->setObjectName(QStringLiteral("useSettings"));
    auto* inputs = new QWidget();
    auto* inputsLayout = new QVBoxLayout(inputs);
    goals_ = new GoalEditor();
    connect(goals_, &GoalEditor::changed, this, &TunePanel::goalsChanged);
    inputsLayout->addWidget(goals_);
    below_ = new QBoxLayout(QBoxLayout::LeftToRight);
    below_->addWidget(buildVary(), 1);
    below_->addWidget(buildSearch(), 1);
    inputsLayout->addLayout(below_);
    auto* scroll = new QScrollArea();
    // Not a Tab stop: it scrolls to the control the focus goes to, and has nothing to say.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(inputs);
    scroll->setWidgetResizable(true);

    front_->setModel(&frontModel_);
    front_->setSelectionBehavior(QAbstractItemView::SelectRows);
    front_->setSelectionMode(QAbstractItemView::SingleSelection);
    front_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table for the next control instead of walking through its cells.
    front_->setTabKeyNavigation(false);
    front_->verticalHeader()->hide();
    front_->setAccessibleName(tr("The best settings found, checked on fresh seeds"));
    // Activating a row does the same as the "Open its charts" button; the other button hands the
    // row's settings over. All three go through actOnFront, which finds the row itself.
    connect(front_, &QTableView::activated, this, [this] { actOnFront(true); });
    connect(use_, &QPushButton::clicked, this, [this] { actOnFront(false); });
    connect(open_, &QPushButton::clicked, this, [this] { actOnFront(true); });
    auto* results = new QWidget();
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    // Always in sight, whatever the inputs above are scrolled to.
    cancel_->setEnabled(false);
    connect(run_, &QPushButton::clicked, this, [this] { run(); });
    connect(cancel_, &QPushButton::clicked, this, &TunePanel::cancel);
    bar_->hide();
    bar_->setMaximumWidth(220);
    hushProgress(*bar_);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* searchRow = new QHBoxLayout();
    searchRow->addWidget(run_);
    searchRow->addWidget(cancel_);
    searchRow->addWidget(bar_, 1);
    searchRow->addStretch();
    resultsLayout->addLayout(searchRow);
    resultsLayout->addWidget(status_);  // the whole width: the verdict in as few lines as can be
    // Tall enough to read the ticks and the legend; a short window scrolls to them instead.
    charts_->setMinimumHeight(240);
    front_->setMinimumHeight(110);
    resultsLayout->addWidget(charts_, 3);
    candidatesTable_->setAccessibleName(tr("Every candidate, as a table"));
    candidatesTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    candidatesTable_->setTabKeyNavigation(false);
    candidatesTable_->hide();
    // The same stretch as the charts, because only one of the two is shown at a time and takes the
    // other's place.
    resultsLayout->addWidget(candidatesTable_, 3);
    resultsLayout->addWidget(front_, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(use_);
    buttons->addWidget(open_);
    buttons->addStretch();
    resultsLayout->addLayout(buttons);

    auto* resultsScroll = new QScrollArea();
    resultsScroll->setFocusPolicy(Qt::NoFocus);  // as the inputs': it follows the focus
    resultsScroll->setFrameShape(QFrame::NoFrame);
    resultsScroll->setWidget(results);
    resultsScroll->setWidgetResizable(true);
    resultsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(scroll);
    split->addWidget(resultsScroll);
    split->setStretchFactor(1, 3);
    split->setSizes({220, 660});  // the results' charts need the height to read their ticks
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    // Single shot: onPlayed starts it when a candidate comes and it is idle, so a search that
    // plays nothing new draws nothing new.
    redrawTimer_.setSingleShot(true);
    redrawTimer_.setInterval(250);
    connect(&redrawTimer_, &QTimer::timeout, this, &TunePanel::redraw);
    connect(&search_, &TuneProcess::played, this, &TunePanel::onPlayed);
    // Only stored here. onEnded shows it once the program has ended well, so the report must have
    // come by then.
    connect(&search_, &TuneProcess::reported, this,
            [this](const analysis::TuneReport& report, const std::string& document) {
                report_ = report;
                document_ = document;
            });
    connect(&search_, &TuneProcess::ended, this, &TunePanel::onEnded);
    redraw();  // no goals until the designer states them: the charts draw none
}

TunePanel::~TunePanel() {
    search_.disconnect(this);  // the search, killed as it goes, says nothing to a panel gone
}

// Writes the inputs, not the results. restore reads the same keys, so a key changed here has to be
// changed there too, and what was saved under the old one is no longer found.
void TunePanel::save(QSettings& s) const {
    s.setValue(QStringLiteral("tune/goals"), goals_->texts());
    for (int i = 0; i < kPanelEntryCount; ++i) {
        const QString key = QStringLiteral("tune/vary/") + settingKey(i) + QLatin1Char('/');
        s.setValue(key + QStringLiteral("on"), vary_[i].check->isChecked());
        s.setValue(key + QStringLiteral("from"), vary_[i].low->value());
        s.setValue(key + QStringLiteral("to"), vary_[i].high->value());
    }
    rule_->save(s);
    s.setValue(QStringLiteral("tune/runs"), runs_->value());
    s.setValue(QStringLiteral("tune/steps"), steps_->value());
    s.setValue(QStringLiteral("tune/budget"), budget_->value());
}

void TunePanel::restore(const QSettings& s) {
    goals_->setTexts(s.value(QStringLiteral("tune/goals")).toStringList());
    auto load = [&](auto* box, const QString& key) { loadValue(*box, s.value(key)); };
    for (int i = 0; i < kPanelEntryCount; ++i) {
        const QString key = QStringLiteral("tune/vary/") + settingKey(i) + QLatin1Char('/');
        // The box's present state is the default, so a setting never saved keeps the choice
        // buildVary made for it.
        vary_[i].check->setChecked(
            s.value(key + QStringLiteral("on"), vary_[i].check->isChecked()).toBool());
        load(vary_[i].low, key + QStringLiteral("from"));
        load(vary_[i].high, key + QStringLiteral("to"));
    }
    rule_->restore(s);
    load(runs_, QStringLiteral("tune/runs"));
    load(steps_, QStringLiteral("tune/steps"));
    load(budget_, QStringLiteral("tune/budget"));
}

// Says what keeps the inputs from being searched, or nothing when they can be. The goals are asked
// first and the first reason found is the one told; run() does not start while there is one.
QString TunePanel::whyNot() const {
    if (const QString why = goals_->whyNot(); !why.isEmpty()) return why;
    bool any = false;
    for (const VaryRow& v : vary_) {
        any = any || v.check->isChecked();
        // Only a checked range counts, and equal ends are allowed: 5 to 5 passes, 6 to 5 does not.
        if (v.check->isChecked() && v.low->value() > v.high->value())
            return tr("The range of %1 runs downwards.").arg(v.check->text());
    }
    if (const QString why = rule_->whyNot(); !why.isEmpty()) return why;
    // A rule constant alone is enough to search, so its range counts as much as a checked setting.
    return any || rule_->range() ? QString() : tr("Choose at least one setting to search.");
}

QWidget* TunePanel::buildVary() {
    auto* group = new QGroupBox(tr("Settings to search"));
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < kPanelEntryCount; ++i) {
        const PanelEntry& e = kPanelEntries[i];
        VaryRow& v = vary_[i];
        v.check = new QCheckBox(settingCaption(i));
        v.low = new QSpinBox();
        v.high = new QSpinBox();
        // The range goes first, because a spin box cuts a value to the range it has at the time.
        for (QSpinBox* b : {v.low, v.high})
            b->setRange(e.minimum, e.maximum);
        v.low->setValue(e.minimum);
        v.high->setValue(e.maximum);
        v.low->setAccessibleName(tr("%1 from").arg(settingCaption(i)));
        v.high->setAccessibleName(tr("%1 to").arg(settingCaption(i)));
        v.check->setChecked(std::find(kFirstVaried.begin(), kFirstVaried.end(), i) !=
                            kFirstVaried.end());
        // `v` is captured by copy, which copies its three pointers, so the slot does not hold on
        // to this loop's reference.
        auto enable = [v] {
            v.low->setEnabled(v.check->isChecked());
            v.high->setEnabled(v.check->isChecked());
        };
        // Called once by hand, since the check mark was set before the connection and its signal
        // was not heard.
        enable();
        connect(v.check, &QCheckBox::toggled, this, enable);
        grid->addWidget(v.check, i, 0);
        grid->addWidget(v.low, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("..")), i, 2);
        grid->addWidget(v.high, i, 3);
    }
    rule_ = new RuleRange();
    // The rows below the settings are counted from kPanelEntryCount: the rule, the note, then an
    // empty row that takes the spare height.
    grid->addWidget(rule_, kPanelEntryCount, 0, 1, 4);
    auto* note = new QLabel(tr("The others as the form sets them."));
    note->setWordWrap(true);
    grid->addWidget(note, kPanelEntryCount + 1, 0, 1, 4);
    grid->setRowStretch(kPanelEntryCount + 2, 1);
    return group;
}

QWidget* TunePanel::buildSearch() {
    auto* group = new QGroupBox(tr("Search"));
    auto* form = new QFormLayout(group);
    const analysis::RunOptionInfo& runs = analysis::runOption(analysis::RunOption::Runs);
    runs_->setRange(static_cast<int>(runs.minimum), static_cast<int>(runs.maximum));
    // A fresh TuneSpec supplies the first values here and below, so the tab starts from the
    // analysis layer's own defaults.
    runs_->setValue(analysis::TuneSpec{}.runs);
    runs_->setToolTip(runOptionDescription(analysis::RunOption::Runs));
    // A search plays at least a step.
    steps_->setRange(1,
                     static_cast<double>(analysis::runOption(analysis::RunOption::Steps).maximum));
    steps_->setToolTip(runOptionDescription(analysis::RunOption::Steps));
    // Whole steps only, though the box holds a double; arguments() turns the value back into an
    // integer.
    steps_->setDecimals(0);
    steps_->setValue(static_cast<double>(analysis::TuneSpec{}.steps));
    // Set before the value, since a new spin box stops at 99. The upper end fits an int, which the
    // progress bar's range in run() relies on.
    budget_->setRange(32, 100000000);
    budget_->setValue(static_cast<int>(analysis::TuneSpec{}.budget));
    runs_->setAccessibleName(tr("Runs of every candidate"));
    steps_->setAccessibleName(tr("Steps per run"));
    budget_->setAccessibleName(tr("Candidates at most"));
    form->addRow(tr("Ru&ns of each candidate:"), runs_);
    form->addRow(tr("S&teps per run:"), steps_);
    form->addRow(tr("&Budget (candidates):"), budget_);
    auto* note = new QLabel(tr("Runs from the form's seed on; the search's choices from it too."));
    note->setWordWrap(true);
    form->addRow(note);
    return group;
}

// The checked settings in the panel's order, then the rule constant, if one is searched. This
// order goes to the program and, through searchedRanges_, becomes the order of the table's columns
// after a stop.
std::vector<analysis::TuneRange> TunePanel::ranges() const {
    std::vector<analysis::TuneRange> ranges;
    for (int i = 0; i < kPanelEntryCount; ++i)
        if (vary_[i].check->isChecked())
            ranges.push_back({i, vary_[i].low->value(), vary_[i].high->value()});
    if (const auto rule = rule_->range()) ranges.push_back(*rule);
    return ranges;
}

QStringList TunePanel::arguments() const {
    QStringList vary, args{QStringLiteral("tune")};
    for (const analysis::TuneRange& r : ranges()) {
        // One item for each range, joined by commas into a single argument: ranges 1 to 9 and 2 to
        // 4 give "name=1..9,other=2..4". Without ranges that argument would be empty, which whyNot
        // rules out before run() comes here.
        vary << QStringLiteral("%1=%2..%3")
                    .arg(QString::fromStdString(analysis::knobOption(r.entry)))
                    .arg(r.low)
                    .arg(r.high);
    }
    args << QStringLiteral("--vary") << vary.join(QLatin1Char(','));
    for (const QString& goal : goals_->texts())
        args << QStringLiteral("--goal") << goal;
    for (int i = 0; i < kPanelEntryCount; ++i) {
        // A setting is either in --vary or fixed by its own option, never both. The fixed value is
        // the form's, so an unchecked range has no effect.
        if (!vary_[i].check->isChecked())
            args << QStringLiteral("--") + QString::fromStdString(settingName(i))
                 << QString::number(form_->setting(i)->value());
    }
    // The run options by the flags they are declared with.
    const auto flag = runOptionFlag;
    args << flag(analysis::RunOption::Runs) << QString::number(runs_->value())
         << flag(analysis::RunOption::Steps)
         << QString::number(static_cast<long long>(steps_->value())) << QStringLiteral("--budget")
         << QString::number(budget_->value()) << flag(analysis::RunOption::Seed)
         << QString::number(static_cast<long long>(form_->seed()->value()));
    // The form's rules but the constant searched, which the search sets candidate by
    // candidate: at the game's own value here, no --rule names it.
    analysis::Knobs given{{}, form_->rules()};
    // Putting the constant back to its default takes it out of the assignments below, so the
    // form's value for it is not passed along with its range.
    if (const auto searched = rule_->range())
        given.set(searched->entry, analysis::Knobs{}[searched->entry]);
    for (const std::string& assignment : ruleAssignments(given.rules))
        args << QStringLiteral("--rule") << QString::fromStdString(assignment);
    return args;
}

bool TunePanel::run() {
    // Checked before anything is cleared, so that a second call leaves the running search and its
    // candidates alone.
    if (running()) return false;
    if (const QString why = whyNot(); !why.isEmpty()) {
        say(why);
        return false;
    }
    // Asked before the old results go, so a missing program leaves them on show with only the
    // status changed.
    if (!QFileInfo(program_).isExecutable()) {
        say(tr("The tuner is not installed beside the game (%1).").arg(program_));
        return false;
    }
    // Copies of what is asked now: the inputs stay open to change while the search runs, and its
    // charts and tables must not follow them.
    searched_ = goals();
    searchedRanges_ = ranges();
    stoppedBest_.reset();
    // The last search has to be gone before the new one starts. The program's candidates are
    // appended to this list, and a report left over would be taken by csv() and onEnded for the
    // new search's.
    candidates_.clear();
    report_.reset();
    document_.clear();
    frontModel_.clear();
    // Kept apart from the box, which may be changed during the search; the bar and the time left
    // are reckoned from this.
    budgetAsked_ = budget_->value();
    bar_->setRange(0, static_cast<int>(budgetAsked_));
    bar_->setValue(0);
    bar_->show();
    runButtons_.started();
    say(tr("Searching for %n candidates…", nullptr, static_cast<int>(budgetAsked_)));
    voice().startProgress();
    // These options come on top of arguments(), which holds only what defines the search itself.
    search_.start(program_,
                  arguments() << runOptionFlag(analysis::RunOption::Jobs)
                              << QString::number(labThreads()) << QStringLiteral("--stream")
                              << QStringLiteral("--json") << QStringLiteral("-")
                              << QStringLiteral("--quiet"),
                  searched_);
    clock_.start();
    // Draws the emptied list, so the last search's charts don't stay up until the first candidate
    // comes.
    redraw();
    return true;
}

void TunePanel::cancel() {
    // Only asks for the stop. The buttons, the bar and the list of the best so far wait for
    // onEnded.
    search_.stop();
}

void TunePanel::onPlayed(const analysis::Candidate& candidate) {
    candidates_.push_back(candidate);
    const auto played = static_cast<long long>(candidates_.size());
    // Held at the budget, so that more candidates than were asked for cannot push the bar past its
    // end.
    bar_->setValue(static_cast<int>(std::min(played, budgetAsked_)));
    double best = analysis::kUnknownMiss;
    for (const analysis::Candidate& c : candidates_)
        best = std::min(best, c.miss());
    QString text = tr("%n candidates played", nullptr, static_cast<int>(played));
    // Left out while no candidate has a known miss.
    if (best < analysis::kUnknownMiss) text += tr("; best miss %1").arg(goalNumber(best));
    if (played > 0 && played < budgetAsked_) {
        // The average time of a candidate so far, times those still to come: 50 of 200 played in
        // 10 s make 0.2 s each, so 30 s for the other 150. No division by zero, as this candidate
        // is already counted.
        const double left = static_cast<double>(clock_.elapsed()) / 1000.0 /
                            static_cast<double>(played) *
                            static_cast<double>(budgetAsked_ - played);
        text += tr("; at most about %1 s left").arg(std::ceil(left));
    }
    // Drawn twice a second at most: a label changed with every candidate floods a reader.
    if (!statusClock_.isValid() || statusClock_.elapsed() >= 500) {
        statusClock_.start();
        status_->setText(text);
    }
    voice().sayProgress(text);
    // A timer already running is left alone. Started again with every candidate, it would be put
    // off each time and might not fire until the search paused.
    if (!redrawTimer_.isActive()) redrawTimer_.start();
}

void TunePanel::onEnded(bool ok, bool stopped, const QString& failure) {
    // Both ways out of here draw the final state themselves, so a redraw still waiting would only
    // repeat it.
    redrawTimer_.stop();
    bar_->hide();
    runButtons_.ended();
    // Both are needed: an end that went well but brought no report is handled as a failure below.
    if (report_ && ok) {
        // The inputs are what was searched, or what the designer has changed since: kept.
        showReport(*report_, false);
        emit finished(true, status_->text());
        return;
    }
    redraw();
    QString why;
    if (stopped) {
        // An index into candidates_, or nothing when there is none to name. It is set before the
        // table is filled, as fillStoppedFront and frontSettings both read it.
        stoppedBest_ = analysis::bestSoFar(candidates_);
        fillStoppedFront();
        why = stoppedBest_
                  ? tr("Stopped after %n candidates; the best so far is listed, not checked on "
                       "fresh seeds.",
                       nullptr, static_cast<int>(candidates_.size()))
                  : tr("Stopped before any candidate was played.");
    } else {
        // The candidates played before the failure stay in candidates_, so the charts and the CSV
        // still have them.
        why = tr("The search failed: %1").arg(failure);
    }
    say(why);
    emit finished(false, why);
}

void TunePanel::showReport(const analysis::TuneReport& report, bool restoreInputs) {
    // onEnded passes report_'s own content, which makes this an assignment to itself. So report_
    // must not be reset in here before `report` has been read to the end.
    report_ = report;
    stoppedBest_.reset();
    searched_ = report.spec.goals;
    searchedRanges_ = report.spec.vary;
    candidates_ = report.outcome.candidates;
    if (restoreInputs && !running()) {
        setGoals(report.spec.goals);
        // The report names only the settings it searched, so the others must be unchecked first or
        // they would join the next search.
        for (int i = 0; i < kPanelEntryCount; ++i)
            vary_[i].check->setChecked(false);
        rule_->setRange(std::nullopt);
        for (const analysis::TuneRange& r : report.spec.vary) {
            if (analysis::isRuleKnob(r.entry)) {
                rule_->setRange(r);  // the tab searches one constant; the last one shown
                continue;
            }
            // An entry that is not a rule constant is an index into the panel's settings, the same
            // numbering ranges() writes.
            vary_[r.entry].check->setChecked(true);
            vary_[r.entry].low->setValue(r.low);
            vary_[r.entry].high->setValue(r.high);
        }
        runs_->setValue(report.spec.runs);
        steps_->setValue(static_cast<double>(report.spec.steps));
        budget_->setValue(static_cast<int>(report.spec.budget));
        // A search run here has its document from the program already; a report brought in from
        // elsewhere gets one written from its own spec and outcome.
        document_ = analysis::tuneJson(report.spec, report.outcome);
    }
    say(reportText(report));
    fillFront();
    redraw();
}

QString TunePanel::reportText(const analysis::TuneReport& report) const {
    const analysis::TuneOutcome& out = report.outcome;
    const auto& confirmed = out.confirmation;
    QString text = confirmed
                       ? tr("%1: %n candidates played; compared on %2 fresh runs, the one chosen "
                            "confirmed on %3 runs of its own.",
                            nullptr, static_cast<int>(out.candidates.size()))
                             .arg(QString::fromStdString(out.algorithm))
                             .arg(out.freshRuns)
                             .arg(confirmed->runs)
                       : tr("%1: %n candidates played; checked on %2 fresh runs.", nullptr,
                            static_cast<int>(out.candidates.size()))
                             .arg(QString::fromStdString(out.algorithm))
                             .arg(out.freshRuns);
    // The numbers are places in the report's own goals, not in the editor's, which may have
    // changed since.
    for (std::size_t g : out.unreachable)
        text += QLatin1Char(' ') + tr("The goal %1 is unreachable in %2 steps.")
                                       .arg(QString::fromStdString(report.spec.goals[g].text()))
                                       .arg(report.spec.steps);
    // Three endings: a setting recommended; one confirmed on runs of its own that did not meet
    // every goal; or none confirmed at all. The star is explained only in the first two, as
    // fillFront marks a row only where there is a confirmation.
    if (out.recommended) {
        text += QLatin1Char(' ') + tr("The recommended setting is marked ★.");
    } else if (confirmed) {
        text += QLatin1Char(' ') + tr("No setting was confirmed on every goal: ★ marks the one "
                                      "nearest to meeting them.");
    } else {
        text += QLatin1Char(' ') +
                tr("No setting met every goal on the fresh seeds; the nearest are listed.");
    }
    if (!confirmed) return text;
    // The settings of the confirmed candidate, so that each knife edge can be told with the value
    // it holds at.
    const analysis::Knobs at = out.candidates[confirmed->candidate].knobs();
    for (const int entry : analysis::knifeEdges(report.spec.goals, *confirmed)) {
        text +=
            QLatin1Char(' ') +
            tr("Knife edge: only %1 %2 meets every goal.").arg(knobCaption(entry)).arg(at[entry]);
    }
    return text;
}

// The front table's columns: each setting searched, each goal, then every goal at once.
QStringList TunePanel::frontHeader(const std::vector<analysis::TuneRange>& ranges,
                                   const std::vector<analysis::Goal>& goals) {
    // fillFront and fillStoppedFront lay their rows out in this order, so a column added here
    // needs a cell in both. Two settings and three goals make six columns.
    QStringList header;
    for (const analysis::TuneRange& v : ranges)
        header << knobCaption(v.entry);
    for (const analysis::Goal& g : goals)
        header << QString::fromStdString(g.text());
    header << tr("Every goal");
    return header;
}

void TunePanel::fillFront() {
    // Clearing the model takes its column titles along, so they are set again after it.
    frontModel_.clear();
    if (!report_) return;
    const analysis::TuneReport& r = *report_;
    frontModel_.setHorizontalHeaderLabels(frontHeader(r.spec.vary, r.spec.goals));
    int selected = -1;
    // A row for every entry of `validated`, in its order. frontSettings takes the row number as an
    // index into that list, so no row may be left out or moved.
    for (std::size_t i = 0; i < r.outcome.validated.size(); ++i) {
        const analysis::Validated& v = r.outcome.validated[i];
        const analysis::Knobs s = r.outcome.candidates[v.candidate].knobs();
        QList<QStandardItem*> row;
        for (const analysis::TuneRange& range : r.spec.vary) {
            auto* item = new QStandardItem();
            // The value goes in as data because an item made from a bare number would take it as a
            // count of child rows.
            item->setData(s[range.entry], Qt::DisplayRole);
            row << item;
        }
        // The one chosen is reported on its confirmation's runs alone.
        const auto& confirmed = r.outcome.confirmation;
        const bool chosen = confirmed && confirmed->candidate == v.candidate;
        // The same estimates feed the goal cells and the last column, so a row does not mix the
        // confirmation's runs with the earlier ones.
        const std::vector<analysis::GoalEstimate>& goals = chosen ? confirmed->goals : v.goals;
        for (std::size_t g = 0; g < goals.size(); ++g) {
            const analysis::GoalEstimate& e = goals[g];
            row << new QStandardItem(tr("%1 [%2, %3] %4")
                                         .arg(valueText(e.value), valueText(e.low),
                                              valueText(e.high), verdictText(r.spec.goals[g], e)));
        }
        const analysis::Verdict all = analysis::verdictOfAll(r.spec.goals, goals);
        // The chosen row has two endings only: its star says "recommended" when the verdict over
        // all goals is met, and "nearest" both when it is uncertain and when it is missed.
        row << new QStandardItem(!chosen ? (all == analysis::Verdict::Met         ? tr("met")
                                            : all == analysis::Verdict::Uncertain ? tr("uncertain")
                                                                                  : tr("missed"))
                                 : all == analysis::Verdict::Met ? tr("★ recommended: met")
                                                                 : tr("★ nearest"));
        if (chosen) selected = static_cast<int>(i);
        frontModel_.appendRow(row);
    }
    front_->resizeColumnsToContents();
    // The chosen row first, else the recommended one, else the top one, so that the buttons below
    // have a row to act on as soon as there is any.
    if (frontModel_.rowCount() > 0)
        front_->selectRow(selected >= 0           ? selected
                          : r.outcome.recommended ? static_cast<int>(*r.outcome.recommended)
                                                  : 0);
}

std::string TunePanel::csv() const {
    if (report_) return analysis::tuneCsv(report_->spec, report_->outcome);
    // Without a report, while a search runs or after it stopped, the spec is put together from
    // what was asked for. Only the ranges and goals are filled in; the rest keeps its defaults.
    analysis::TuneSpec spec;
    spec.vary = searchedRanges_;
    spec.goals = searched_;
    analysis::TuneOutcome outcome;
    outcome.candidates = candidates_;
    return analysis::tuneCsv(spec, outcome);
}

void TunePanel::fillStoppedFront() {
    frontModel_.clear();
    if (!stoppedBest_) return;
    const analysis::Candidate& best = candidates_[*stoppedBest_];
    QList<QStandardItem*> row;
    for (const analysis::TuneRange& v : searchedRanges_) {
        auto* item = new QStandardItem();
        item->setData(best.knobs()[v.entry], Qt::DisplayRole);
        row << item;
    }
    // Bounded by both lists, so a candidate with fewer values than there are goals leaves cells
    // empty instead of reading past its end.
    for (std::size_t g = 0; g < searched_.size() && g < best.goals.size(); ++g) {
        row << new QStandardItem(QStringLiteral("%1 %2").arg(valueText(best.goals[g].value),
                                                             missText(best.goals[g].miss)));
    }
    // Says in the row itself that these numbers come from the seeds the search chose by, unlike a
    // report's rows, which are checked on fresh ones.
    row << new QStandardItem(tr("best so far, on the search's seeds: not checked"));
    frontModel_.setHorizontalHeaderLabels(frontHeader(searchedRanges_, searched_));
    frontModel_.appendRow(row);
    front_->resizeColumnsToContents();
    front_->selectRow(0);
}

std::optional<analysis::Knobs> TunePanel::frontSettings(int row) const {
    // After a stop the table has one row, and it stands for stoppedBest_. A report takes
    // precedence over it, as in csv().
    if (!report_ && stoppedBest_ && row == 0) return candidates_[*stoppedBest_].knobs();
    // With no row chosen the table's current index gives -1, which ends here as nothing rather
    // than as an index.
    if (!report_ || row < 0 || row >= static_cast<int>(report_->outcome.validated.size()))
        return std::nullopt;
    return report_->outcome.candidates[report_->outcome.validated[row].candidate].knobs();
}

void TunePanel::actOnFront(bool open) {
    // Goes by the current row, which selectRow sets as well, so a table just filled can be acted
    // on without a click.
    const auto settings = frontSettings(front_->currentIndex().row());
    if (!settings) {
        say(tr("Choose a row of the table first."));
        return;
    }
    if (open) {
        emit openSettings(*settings);
    } else {
        emit useSettings(*settings);
    }
}

// Every redraw puts new charts in the pair, so ask again after one instead of keeping the pointer.
QChart* TunePanel::missChart() const {
    return charts_->first() ? charts_->first()->chart() : nullptr;
}

QChart* TunePanel::goalsChart() const {
    return charts_->second() ? charts_->second()->chart() : nullptr;
}

void TunePanel::redraw() {
    // Started before the charts are built and read after the table is filled, so that all of the
    // redraw's work counts.
    QElapsedTimer took;
    took.start();
    QChart* miss = TuneCharts::bestMiss(candidates_);
    // While the search runs there is no report, and the chart then has no front and no
    // recommendation.
    QChart* goals = TuneCharts::candidateGoals(candidates_, searched_,
                                               report_ ? &*report_ : nullptr, palette());
    auto* missView = new HoverView(miss);
    auto* goalsView = new HoverView(goals, true);
    missView->setAccessibleName(miss->title());
    goalsView->setAccessibleName(goals->title());
    charts_->setCharts(missView, tr("Best miss"), goalsView, tr("Candidates"));
    fillCandidatesTable();
    // Drawing tens of thousands of candidates takes a while: the charts are drawn again at
    // most a tenth of the time, so that the window keeps answering.
    redrawTimer_.setInterval(static_cast<int>(std::max<qint64>(250, 10 * took.elapsed())));
}

void TunePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Narrow, what to search and the search's size one above the other, each whole.
    below_->setDirection(width() < kNarrowWidth ? QBoxLayout::TopToBottom
                                                : QBoxLayout::LeftToRight);
}

void TunePanel::setShowAsTable(bool table) {
    // Set before the table is filled, because fillCandidatesTable does nothing while the flag is
    // off.
    showAsTable_ = table;
    charts_->setVisible(!table);
    candidatesTable_->setVisible(table);
    fillCandidatesTable();
}

void TunePanel::fillCandidatesTable() {
    // Hidden, the table is not kept up to date, which saves each redraw from writing and reading
    // the whole CSV; setShowAsTable fills it when it comes into view.
    if (!showAsTable_) return;
    // The view does not own its model, so the old one is deleted by hand, and only after the new
    // one has taken its place. The first time there is none, and deleting null does nothing.
    QAbstractItemModel* old = candidatesTable_->model();
    candidatesTable_->setModel(csvTableModel(csv(), candidatesTable_));
    delete old;
}

Narration& TunePanel::voice() {
    // The lab window's own voice, once the tab is in it: a reader meets one narration there.
    return narrationOf(*window());
}

// For messages that stand by themselves. Progress goes another way in onPlayed, which limits how
// often the label changes and uses sayProgress.
void TunePanel::say(const QString& text) {
    status_->setText(text);
    voice().say(text);
}

}  // namespace lab
}  // namespace marrowick
