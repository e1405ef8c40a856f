/*
 * Joins the settings form, the charts, the Tune tab and the history into the lab's main window. A
 * run takes a spec from the form, hands it to a background job, follows it by a timer, and ends in
 * onFinished, which shows the result and selects it in the history. Results opened from the
 * history reach the same views through signals, and stored settings go back into the form with an
 * undo. The current tab decides what Run, Cancel and the exports act on. Errors come back as text,
 * empty or absent when there is none, and are shown in the status bar and spoken.
 */
#include "lab/lab_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/result_csv.h"
#include "history/report_entries.h"
#include "lab/compact_combo.h"
#include "lab/row.h"
#include "lab/side_by_side.h"
#include "lab/tab_export.h"
#include "widgets/accessibility.h"
#include "widgets/focus_ring.h"

namespace marrowick {
namespace lab {

namespace {

// Narrower than this (in device-independent pixels), a window first opened starts without
// the history beside the charts.
constexpr int kRoomForHistory = 1000;

}  // namespace

// The order matters here: buildCentre makes views_ and tune_, which the history's connections and
// the restoring at the end need, and buildMenus makes the actions that are then checked or
// enabled. The database is opened after the history's signals are connected, and the saved state
// is restored once every part exists.
LabWindow::LabWindow(const QString& database, const Rules& rules, QWidget* parent)
    : QMainWindow(parent),
      // The project's accessible interfaces before any control: a control's is fixed when
      // first asked for.
      form_((installAccessibility(), new SettingsForm())),
      history_(new HistoryPanel()),
      voice_(&narrationOf(*this)) {
    setObjectName(QStringLiteral("labWindow"));
    installFocusRing();
    setWindowTitle(tr("Balance lab — Marrowick"));

    runButton_ = new QPushButton(tr("Run"));
    cancelButton_ = new QPushButton(tr("Cancel"));
    cancelButton_->setEnabled(false);
    runButtons_ = std::make_unique<RunButtons>(*runButton_, *cancelButton_);
    connect(runButton_, &QPushButton::clicked, this, &LabWindow::run);
    connect(cancelButton_, &QPushButton::clicked, this, &LabWindow::cancel);
    auto* left = new QWidget();
    auto* leftLayout = new QVBoxLayout(left);
    auto* scroll = new QScrollArea();
    // Not a Tab stop: it scrolls to the control the focus goes to, and has nothing to say.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(form_);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the form wraps instead
    // As wide as the form at its narrowest, whatever rows it shows now.
    auto fitForm = [this, scroll] {
        // The width is the form's least width, the vertical scroll bar and the frame on both
        // sides. The bar is counted even while hidden, so its appearing does not cut into a form
        // that cannot scroll sideways.
        scroll->setMinimumWidth(form_->minimumSizeHint().width() +
                                scroll->verticalScrollBar()->sizeHint().width() +
                                2 * scroll->frameWidth());
    };
    fitForm();
    // Other rows can change the form's least width, so it is measured again at each change.
    connect(form_, &SettingsForm::changed, scroll, fitForm);
    leftLayout->addWidget(scroll, 1);
    leftLayout->addWidget(row({runButton_, cancelButton_}));

    auto* splitter = new QSplitter();
    splitter->setObjectName(QStringLiteral("labSplitter"));
    splitter->addWidget(left);
    splitter->addWidget(buildCentre());
    splitter->addWidget(history_);
    // The centre takes most of the room when the window grows, and cannot be dragged shut as the
    // side panels can. The first sizes add up to 1400, the width the window opens at where the
    // screen has room.
    splitter->setStretchFactor(1, 3);
    splitter->setCollapsible(1, false);
    splitter->setSizes({330, 760, 310});
    setCentralWidget(splitter);

    progress_ = new QProgressBar();
    progress_->setMaximumWidth(280);
    hushProgress(*progress_);
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
    // The job is asked for its progress ten times a second; run starts the timer and onFinished
    // stops it.
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, &LabWindow::onProgress);

    buildMenus();
    connect(history_, &HistoryPanel::opened, this, &LabWindow::showResult);
    connect(history_, &HistoryPanel::compared, this, &LabWindow::compare);
    connect(history_, &HistoryPanel::duplicated, this, [this](const analysis::SweepSpec& spec) {
        replaceForm(spec, tr("The settings are copied into the form."));
    });
    // The empty text that ends the reading is passed over, so it does not wipe out a message shown
    // in the meantime.
    connect(history_, &HistoryPanel::busy, this, [this](const QString& what) {
        if (!what.isEmpty()) statusBar()->showMessage(what);
    });
    connect(history_, &HistoryPanel::removed, views_, &ResultViews::forget);
    connect(history_, &HistoryPanel::reportOpened, this,
            [this](history::EntryKind kind, const QByteArray& document) {
                showReport(kind, document.toStdString());
            });
    // Without a database the window still works: run gives its job no path to store in, and
    // storeReport returns at once.
    if (!history_->openDatabase(database))
        statusBar()->showMessage(tr("The history cannot be used: runs are not kept."));

    QSettings settings;
    // The geometry comes before the splitter, because the test of width() below must see the width
    // the window will really have. restoreState fails when nothing was saved, which is how a first
    // opening is told.
    restoreGeometryWithin();
    if (!splitter->restoreState(settings.value(QStringLiteral("lab/splitter")).toByteArray()) &&
        width() < kRoomForHistory) {
        // A small window, first opened: the charts get the history's room until Ctrl+H.
        history_->hide();
        statusBar()->showMessage(
            tr("The history is hidden to give the charts room: Ctrl+H shows it."));
    }
    // The menu's tick follows what was restored: the history counts as shown if it is neither
    // hidden nor collapsed to a width of 0. isHidden is asked, not isVisible, since the latter is
    // false for everything until the window itself is shown.
    showHistory_->setChecked(!history_->isHidden() && splitter->sizes().value(2) > 0);
    form_->restore(settings);
    form_->setRules(rules);
    tune_->restore(settings);
    views_->showNothing();
}

LabWindow::~LabWindow() = default;

void LabWindow::restoreGeometryWithin() {
    const QByteArray saved = QSettings().value(QStringLiteral("lab/geometry")).toByteArray();
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1400, 820);
    // A geometry saved on a larger screen, or one no longer there, is not brought back: the
    // window opens whole on this one.
    if (!saved.isEmpty() && restoreGeometry(saved) && room.contains(frameGeometry())) return;
    // restoreGeometry may already have moved the window before it was found not to fit, so both
    // size and place are set again. On a screen with 1280 by 720 free, the size becomes 1264 by
    // 672, leaving some room for the frame.
    resize(QSize(1400, 820).boundedTo(room.size() - QSize(16, 48)));
    // The centre of rect() is half the window's size, so this must follow the resize.
    move(room.center() - rect().center());
}

void LabWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("Export chart as &PNG…"), this,
                    [this] { exportChartAs(tr("PNG images (*.png)"), QStringLiteral(".png")); });
    file->addAction(tr("Export chart as &SVG…"), this,
                    [this] { exportChartAs(tr("SVG drawings (*.svg)"), QStringLiteral(".svg")); });
    file->addAction(tr("Export chart data as &CSV…"), this, &LabWindow::exportDataAs);
    file->addSeparator();
    file->addAction(tr("&Close"), QKeySequence::Close, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // What "Use these settings" and "Duplicate settings" replaced, brought back.
    undoAction_ = edit->addAction(tr("&Undo the settings copied into the form"), this,
                                  &LabWindow::undoFormChange);
    undoAction_->setShortcut(QKeySequence::Undo);
    // Enabled by replaceForm once there is a state to bring back.
    undoAction_->setEnabled(false);

    QMenu* runMenu = menuBar()->addMenu(tr("&Run"));
    runAction_ = runMenu->addAction(tr("&Run the form's settings"), this, &LabWindow::run);
    runAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction* cancelAction = runMenu->addAction(tr("&Cancel"), this, &LabWindow::cancel);
    cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    // The names stand in the order of the tabs: t is at once the name's index, the tab's index and
    // the step from Ctrl+1, so the second is Ctrl+2. A further chart tab needs a name here too,
    // and would run into the Tune tab's Ctrl+4.
    const QString tabNames[] = {tr("&Trajectory"), tr("&Milestones"), tr("&Sweep")};
    for (int t = 0; t < kChartTabCount; ++t) {
        QAction* a = view->addAction(tabNames[t], this, [this, t] {
            // The focus goes to the tab bar before the switch, so the currentChanged handler finds
            // it there and leaves the announcing to the screen reader. The other way round, the
            // tab could be said twice.
            tabs_->setFocus();
            tabs_->setCurrentIndex(t);
        });
        a->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + t)));
    }
    QAction* tune = view->addAction(tr("T&une"), this, [this] {
        tabs_->setFocus();
        tabs_->setCurrentIndex(kTuneTab);
    });
    tune->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_4));
    view->addSeparator();
    asTable_ = view->addAction(tr("Show the chart as a &table"));
    asTable_->setCheckable(true);
    asTable_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // The Tune tab and the other charts are switched together, so the one tick holds for both.
    connect(asTable_, &QAction::toggled, this, [this](bool table) {
        tune_->setShowAsTable(table);
        views_->setAsTable(table);
    });
    QAction* runs =
        view->addAction(tr("The r&uns behind the chart"), this, [this] { openRunsOfChart(); });
    runs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    QAction* matters = view->addAction(tr("What &matters…"), this, [this] { openWhatMatters(); });
    matters->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QAction* reset = view->addAction(tr("&Reset zoom"), this, [this] { views_->resetZoom(); });
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    showHistory_ = view->addAction(tr("Show the &history"));
    showHistory_->setCheckable(true);
    showHistory_->setChecked(true);
    showHistory_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // Connected after the first setChecked, so setting up the tick does not itself show or hide
    // the panel.
    connect(showHistory_, &QAction::toggled, history_, &QWidget::setVisible);

    // Enter, F2 and Delete act on the history's selection only while focus is in it: Delete
    // in a number box deletes a digit, never a sweep.
    QMenu* historyMenu = menuBar()->addMenu(tr("&History"));
    auto add = [&](const QString& text, void (HistoryPanel::*slot)(), QList<QKeySequence> keys) {
        QAction* a = historyMenu->addAction(text, history_, slot);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut's context is the widgets the action belongs to. Being in the menu is not
        // enough: the panel must own it as well for the keys to work while the focus is inside it.
        history_->addAction(a);
    };
    add(tr("&Open"), &HistoryPanel::openSelected,
        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    add(tr("&Rename…"), &HistoryPanel::renameSelected, {QKeySequence(Qt::Key_F2)});
    add(tr("&Delete…"), &HistoryPanel::deleteSelected, {QKeySequence(QKeySequence::Delete)});
    add(tr("&Compare two"), &HistoryPanel::compareSelected, {});
    add(tr("D&uplicate settings"), &HistoryPanel::duplicateSelected, {});
    QAction* search = historyMenu->addAction(tr("&Search"), this, [this] {
        // Ticking the action shows the panel through its toggled signal. This must come first, as
        // a hidden search box cannot take the focus.
        showHistory_->setChecked(true);
        history_->search()->setFocus();
        history_->search()->selectAll();
    });
    search->setShortcut(QKeySequence::Find);
}

QWidget* LabWindow::buildCentre() {
    tune_ = new TunePanel(form_);  // before any chart: they draw its goals
    tabs_ = new QTabWidget();
    views_ = new ResultViews(*tabs_, *tune_, *this);
    connect(views_, &ResultViews::said, this, &LabWindow::say);
    connect(views_, &ResultViews::showing, statusBar(),
            [this](const QString& message) { statusBar()->showMessage(message); });
    // Run, cancel and the exports know this tab by kTuneTab, so it has to be added at that index.
    tabs_->addTab(tune_, tr("Tune"));
    // The handler uses runAction_, which buildMenus makes only after this method returns, so the
    // current tab must not change before then. The index is -1 when there is no tab, and the &
    // that marks a shortcut letter is taken out of the spoken name.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        // Ctrl+R searches on the Tune tab: the menu says so.
        runAction_->setText(tab == kTuneTab ? tr("&Search for the goals")
                                            : tr("&Run the form's settings"));
        // A reader says the tab the focus is on; one switched from elsewhere is said here.
        if (tab >= 0 && !tabs_->tabBar()->hasFocus())
            voice_->say(tr("%1 tab").arg(tabs_->tabText(tab).remove(QLatin1Char('&'))));
    });
    connect(tune_, &TunePanel::finished, this, [this](bool ok, const QString& message) {
        statusBar()->showMessage(message);  // the Tune tab has said it

        // A search that failed or was stopped leaves nothing to store.
        if (!ok) return;
        auto report = tune_->report();
        storeReport(
            history::tuneEntry(report->spec, report->outcome, {}, history::utcNow(), labProgram()),
            tune_->document());
    });
    connect(tune_, &TunePanel::useSettings, this, &LabWindow::useSettings);
    connect(tune_, &TunePanel::openSettings, this, [this](const analysis::Knobs& settings) {
        useSettings(settings);
        // run acts on the current tab, so the switch must come before it: on the Tune tab it would
        // start another search, not a sweep of the settings just copied. If a sweep is already
        // running, the form is filled but no new one starts.
        tabs_->setCurrentIndex(kMilestonesTab);
        run();
    });

    auto* centre = new QWidget();
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(views_->pointsBar());
    layout->addWidget(tabs_, 1);
    return centre;
}

// The goals are read before the result is moved into the views, since the pointer is empty
// afterwards. A search under way keeps its own goals, and a result without goals leaves those of
// the Tune tab as they are.
void LabWindow::showResult(ResultPtr result) {
    if (!result || result->points.empty()) return;  // nothing to draw; whoever opened it said why
    // A result stored with goals brings them: the charts draw them, the Tune tab holds them.
    if (!result->goals.empty() && !tune_->running()) tune_->setGoals(result->goals);
    views_->show(std::move(result));
    emit resultShown();
}

void LabWindow::compare(ResultPtr a, ResultPtr b) {
    if (!a || !b || a->points.empty() || b->points.empty()) return;
    views_->compare(std::move(a), std::move(b));
    emit resultShown();
}

// Each call opens a new window and returns it, so that showReport can fill it. The form is read
// through a function, which gives its values at the time of the call and not those of the opening.
WhatMatters* LabWindow::openWhatMatters() {
    auto* window = new WhatMatters(
        [this] {
            WhatMatters::Base now{{},
                                  form_->runs()->value(),
                                  static_cast<long long>(form_->steps()->value()),
                                  static_cast<std::uint64_t>(form_->seed()->value()),
                                  form_->rules()};
            for (int i = 0; i < kPanelEntryCount; ++i)
                now.settings[i] = form_->setting(i)->value();
            return now;
        },
        this);
    connect(window, &WhatMatters::screened, this, [this, window] {
        // The spec comes from the window and not from the form, which may have been edited since
        // the screening began.
        storeReport(history::sensitivityEntry(window->shownSpec(), window->result(), {},
                                              history::utcNow(), labProgram()),
                    window->document());
    });
    window->show();
    return window;
}

void LabWindow::run() {
    if (tabs_->currentIndex() == kTuneTab) {
        tune_->run();
        return;
    }
    // One sweep at a time: past this point job_ is replaced, which destroys the job before it.
    if (job_ && job_->running()) return;
    const auto spec = form_->spec();
    if (const auto* why = std::get_if<QString>(&spec)) {
        say(*why);
        return;
    }
    // The size is checked before a job exists, so a refused sweep leaves the last result, the
    // buttons and the progress bar untouched.
    const long long points = std::get<analysis::SweepSpec>(spec).grid.size();
    if (const QString why = SettingsForm::tooManyPoints(points); !why.isEmpty()) {
        say(why);
        return;
    }
    job_ = std::make_unique<SweepJob>(std::get<analysis::SweepSpec>(spec), labThreads(),
                                      history_->available() ? history_->databasePath() : QString());
    connect(job_.get(), &SweepJob::finished, this, &LabWindow::onFinished);
    runButtons_->started();
    // The bar counts in thousandths of the steps, not in points.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->show();
    progressTimer_.start();
    // What the last run ended with is not this one's.
    say(tr("Running %n points…", nullptr, static_cast<int>(points)));
    voice_->startProgress();
    // Called once by hand, so that the bar has its text before the timer first fires.
    onProgress();
}

// The search is stopped only from its own tab; otherwise the request goes to the sweep, also from
// the Tune tab when no search runs. The buttons and the bar are not touched here: for a sweep,
// onFinished puts them back when the job reports its end.
void LabWindow::cancel() {
    if (tabs_->currentIndex() == kTuneTab && tune_->running()) {
        tune_->cancel();
        return;
    }
    if (job_ && job_->running()) job_->cancel();
}

// Keeps what else the form says, such as its runs and seed, and replaces just the grid, by a
// single point, and the rules. If the form cannot give a valid spec at the moment, the defaults
// take its place.
void LabWindow::useSettings(const analysis::Knobs& settings) {
    auto spec = form_->spec();
    analysis::SweepSpec one = std::holds_alternative<analysis::SweepSpec>(spec)
                                  ? std::get<analysis::SweepSpec>(spec)
                                  : analysis::SweepSpec{};
    one.grid = analysis::Grid::single(settings.settings);
    one.rules = settings.rules;
    replaceForm(one, tr("The settings are in the form."));
}

void LabWindow::replaceForm(const analysis::SweepSpec& spec, const QString& done) {
    // The state is saved before setSpec overwrites it. The states form a stack: after copying B
    // over A and then C over B, the first undo brings back B and the second A. Edits made by hand
    // after a copy are not saved, so undoing that copy drops them.
    formUndo_.push_back(form_->state());
    undoAction_->setEnabled(true);
    const QString lost = form_->setSpec(spec);
    say(lost.isEmpty() ? done : tr("Copied, except: %1").arg(lost));
}

void LabWindow::undoFormChange() {
    if (formUndo_.empty()) return;
    form_->setState(formUndo_.back());
    formUndo_.pop_back();
    undoAction_->setEnabled(!formUndo_.empty());
    say(tr("The form's settings are back as they were."));
}

void LabWindow::storeReport(const history::StoredSweep& entry, const std::string& document) {
    // Says nothing, as the user was told at the start that runs are not kept.
    if (!history_->available()) return;
    const QString why = history_->storeReport(entry, document);
    if (!why.isEmpty()) say(tr("Not kept in the history: %1").arg(why));
}

// The document is parsed before any tab or window is opened, so one that cannot be read changes
// nothing but the message. Any kind other than a tune is read as a screening.
void LabWindow::showReport(history::EntryKind kind, const std::string& document) {
    if (kind == history::EntryKind::Tune) {
        auto report = analysis::parseTuneJson(document);
        if (const auto* why = std::get_if<std::string>(&report)) {
            say(tr("The stored tune cannot be read: %1").arg(QString::fromStdString(*why)));
            return;
        }
        tabs_->setCurrentIndex(kTuneTab);
        tune_->showReport(std::get<analysis::TuneReport>(report));
        return;
    }
    auto screening = analysis::parseSensitivityJson(document);
    if (const auto* why = std::get_if<std::string>(&screening)) {
        say(tr("The stored screening cannot be read: %1").arg(QString::fromStdString(*why)));
        return;
    }
    openWhatMatters()->showReport(std::get<analysis::SensitivityReport>(screening));
}

void LabWindow::onProgress() {
    if (!job_) return;
    // At least 1, so that a job with no steps does not divide by zero.
    const double total = static_cast<double>(std::max(1LL, job_->totalSteps()));
    const double share = static_cast<double>(job_->stepsDone()) / total;
    progress_->setValue(static_cast<int>(share * 1000));
    // The form's speed is taken as that of one thread. With 2.5 of 10 million steps done, four
    // threads and a million steps a second each, the bar stands at 250 and the text says about 2 s
    // left.
    const double perSecond = form_->stepsPerSecond() * labThreads();
    const double left = (total - static_cast<double>(job_->stepsDone())) / perSecond;
    progress_->setFormat(tr("%1 of %2 points, about %3 s left")
                             .arg(job_->pointsDone())
                             .arg(job_->totalPoints())
                             .arg(qRound(left)));
    voice_->sayProgress(progress_->format());
}

void LabWindow::say(const QString& message) {
    statusBar()->showMessage(message);
    voice_->say(message);
}

// A job that stopped on an error also arrives as cancelled, with the reason in storeError. A
// result that merely could not be stored is not cancelled: it is shown, and the message says it
// was not kept. runFinished comes last, when the window is already up to date.
void LabWindow::onFinished(ResultPtr result, bool cancelled, const QString& storeError) {
    progressTimer_.stop();
    progress_->hide();
    runButtons_->ended();
    if (cancelled) {
        say(storeError.isEmpty() ? tr("Cancelled: nothing was kept.")
                                 : tr("Stopped, nothing was kept: %1.").arg(storeError));
    } else {
        showResult(result);
        if (!storeError.isEmpty()) {
            say(tr("Done, but not kept in the history: %1").arg(storeError));
        } else {
            if (result->id != 0) {
                // The list is read again first, because the new sweep has no row to select until
                // then.
                history_->refresh();
                history_->select({result->id});
            }
            say(tr("Done: showing %1").arg(result->name));
        }
    }
    emit runFinished(cancelled);
}

// Returns why nothing was written, or an empty text on success. The Tune tab is dealt with first,
// because its charts come from the search's candidates and do not need a result in the views.
QString LabWindow::exportChart(const QString& path, QSize size) {
    if (tabs_->currentIndex() == kTuneTab) {
        if (tune_->candidates().empty()) return tr("the Tune tab has no search to export");
        return exportWidget(*tune_->chartsWidget(), path, size);
    }
    if (views_->shown().empty()) return tr("there is no result to export");
    if (views_->chartTab() < 0) return tr("this tab has no chart");
    QWidget* view = views_->chartView(views_->chartTab());
    return view == nullptr ? tr("this tab has no chart") : exportWidget(*view, path, size);
}

QString LabWindow::exportData(const QString& path) {
    if (tabs_->currentIndex() == kTuneTab) {
        if (tune_->candidates().empty()) return tr("the Tune tab has no search to export");
        const std::string csv = tune_->csv();
        // The size is given, so the bytes go to the file as they are, whatever they contain.
        return writeWhole(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
    }
    if (views_->shown().empty()) return tr("there is no result to export");
    if (views_->chartTab() < 0) return tr("this tab has no chart");
    const std::string csv = views_->dataCsv();
    return writeWhole(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

QString LabWindow::defaultFileName(const QString& suffix) const {
    const std::vector<ResultPtr>& shown = views_->shown();
    // The id is that of the first result shown, or 0 when there is none or it is not stored. The
    // cast relies on ExportedTab listing the tabs in the order the window has them.
    return exportFileName(shown.empty() ? 0 : shown.front()->id,
                          static_cast<ExportedTab>(tabs_->currentIndex()), suffix);
}

void LabWindow::exportChartAs(const QString& filter, const QString& suffix) {
    const QString path =
        askExportPath(this, tr("Export chart"), defaultFileName(suffix), filter, suffix);
    if (path.isEmpty()) return;
    // The picture is 1200 by 800 whatever the size on the screen. Success is not announced; a
    // failure is, with the path and the reason.
    if (const QString why = exportChart(path, QSize(1200, 800)); !why.isEmpty())
        say(tr("Could not write %1: %2").arg(path, why));
}

void LabWindow::exportDataAs() {
    const QString path = askExportPath(this, tr("Export chart data"),
                                       defaultFileName(QStringLiteral(".csv")), tr("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (const QString why = exportData(path); !why.isEmpty())
        say(tr("Could not write %1: %2").arg(path, why));
}

void LabWindow::closeEvent(QCloseEvent* event) {
    // Asks running work to stop before the settings are saved.
    cancel();
    QSettings settings;
    // The keys, and the splitter's object name below, must match those used when the window is
    // built, or the layout is not found again.
    settings.setValue(QStringLiteral("lab/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("lab/splitter"),
                      findChild<QSplitter*>(QStringLiteral("labSplitter"))->saveState());
    form_->save(settings);
    tune_->save(settings);
    event->accept();
}

}  // namespace lab
}  // namespace marrowick
