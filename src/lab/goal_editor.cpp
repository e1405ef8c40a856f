/*
 * Keeps goals as rows of controls and gives text as their one way out: GoalRow::text writes a row
 * in the grammar, and goals(), whyNot() and texts() all start from it, so the grammar decides what
 * a row means. The way in is setGoals, which rebuilds the rows; setTexts parses first and then
 * calls it. rows_ holds plain pointers to controls that each row's box owns, so a box and its
 * entry in rows_ must go together.
 */
#include "lab/goal_editor.h"

#include <QGridLayout>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "lab/compact_combo.h"

namespace marrowick {
namespace lab {

namespace {

// The operators as the list shows them, and as the grammar writes them.
struct OpName {
    const char* shown;
    const char* written;
    analysis::Goal::Op op;
};
// An entry's place here is its index in a row's operator list: addGoal fills the list in this
// order, and text(), setGoals and the operator's handler rely on it. `written` is not translated,
// since it goes to the parser.
constexpr OpName kOps[] = {
    {"≤", "<=", analysis::Goal::Op::AtMost},
    {"≥", ">=", analysis::Goal::Op::AtLeast},
    {"=", "=", analysis::Goal::Op::Equal},
    {QT_TRANSLATE_NOOP("marrowick::lab::GoalEditor", "in"), "in", analysis::Goal::Op::Within},
};

// A goal's value as it would be written: 180, 0.9, 2.5; never "180.000".
class ValueBox final : public QDoubleSpinBox {
  public:
    QString textFromValue(double value) const override { return locale().toString(value, 'g', 10); }
};

QDoubleSpinBox* valueBox() {
    auto* box = new ValueBox();
    box->setRange(-1e12, 1e12);
    box->setDecimals(3);
    return box;
}

}  // namespace

QString goalNumber(double v) {
    return QString::number(v, 'g', 10);
}

QString GoalRow::text() const {
    const int o = op->currentIndex();
    QString t = choice.text() + QLatin1Char(' ') + QLatin1String(kOps[o].written) +
                QLatin1Char(' ') + goalNumber(low->value());
    // `high` counts for a range alone: with 0.9 and 2 in the boxes, "in" gives "in 0.9..2" while
    // ">=" gives ">= 0.9".
    if (kOps[o].op == analysis::Goal::Op::Within)
        t += QStringLiteral("..") + goalNumber(high->value());
    return t;
}

GoalEditor::GoalEditor(QWidget* parent) : QGroupBox(tr("Goals"), parent) {
    auto* layout = new QVBoxLayout(this);
    goalList_ = new QVBoxLayout();
    layout->addLayout(goalList_);
    auto* add = new QPushButton(tr("&Add a goal"));
    connect(add, &QPushButton::clicked, this, [this] { addGoal().choice.metric->setFocus(); });
    layout->addWidget(add, 0, Qt::AlignLeft);
    layout->addStretch();
}

// The reference returned points into rows_, so it holds only until a row is next added or removed.
GoalRow& GoalEditor::addGoal() {
    auto* box = new QWidget();
    GoalRow row{box,        MetricChoice::make(), compactComboBox(),
                valueBox(), valueBox(),           new QToolButton()};
    for (const OpName& o : kOps)
        row.op->addItem(tr(o.shown));
    // Index 1 is ≥, which takes one value, so the upper box starts disabled below. Set before the
    // connections exist, it sends no change.
    row.op->setCurrentIndex(1);
    row.remove->setText(QStringLiteral("×"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(row.choice.statistic, 0, 0);
    grid->addWidget(row.choice.metric, 0, 1);
    grid->addWidget(row.choice.level, 0, 2);
    grid->addWidget(row.remove, 0, 3);
    grid->addWidget(row.op, 1, 0);
    grid->addWidget(row.low, 1, 1);
    grid->addWidget(row.high, 1, 2);
    grid->setColumnStretch(1, 1);
    row.high->setEnabled(false);
    auto onChange = [this] { emit changed(); };
    // The row is captured by value, as copies of its pointers: a reference into rows_ would dangle
    // once the vector grows.
    connect(row.op, &QComboBox::currentIndexChanged, row.high, [row, onChange](int o) {
        row.high->setEnabled(kOps[o].op == analysis::Goal::Op::Within);
        onChange();
    });
    for (QComboBox* c : {row.choice.metric, row.choice.level, row.choice.statistic})
        connect(c, &QComboBox::currentIndexChanged, this, onChange);
    for (QDoubleSpinBox* v : {row.low, row.high})
        connect(v, &QDoubleSpinBox::valueChanged, this, onChange);
    connect(row.remove, &QToolButton::clicked, this, [this, box] {
        // Found by its box, since a row's index shifts when an earlier one goes.
        const auto at = std::find_if(rows_.begin(), rows_.end(),
                                     [box](const GoalRow& r) { return r.box == box; });
        if (at == rows_.end()) return;
        rows_.erase(at);
        // Deferred, because the button whose click is being handled is a child of this box.
        box->deleteLater();
        nameGoalRows();
        emit changed();
    });
    goalList_->addWidget(box);
    rows_.push_back(row);
    nameGoalRows();
    emit changed();
    return rows_.back();
}

void GoalEditor::nameGoalRows() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const GoalRow& r = rows_[i];
        const int n = static_cast<int>(i) + 1;
        const std::pair<QWidget*, QString> names[] = {
            {r.choice.statistic, tr("Goal %1: statistic").arg(n)},
            {r.choice.metric, tr("Goal %1: metric").arg(n)},
            {r.choice.level, tr("Goal %1: level N").arg(n)},
            {r.op, tr("Goal %1: operator").arg(n)},
            {r.low, tr("Goal %1: value").arg(n)},
            {r.high, tr("Goal %1: upper end").arg(n)},
            {r.remove, tr("Remove goal %1").arg(n)},
        };
        for (const auto& [widget, name] : names)
            widget->setAccessibleName(name);
        r.remove->setToolTip(tr("Remove goal %1").arg(n));
    }
}

// changed() also goes out on the way, from addGoal and from the controls as they are set, while
// rows are half filled. The last one comes when all are complete, and for an empty list too.
void GoalEditor::setGoals(const std::vector<analysis::Goal>& goals) {
    for (const GoalRow& r : rows_)
        delete r.box;
    rows_.clear();
    for (const analysis::Goal& g : goals) {
        GoalRow& row = addGoal();
        row.choice.choose(g.measure());
        const int op =
            static_cast<int>(std::find_if(std::begin(kOps), std::end(kOps),
                                          [&](const OpName& o) { return o.op == g.op; }) -
                             std::begin(kOps));
        row.op->setCurrentIndex(op);
        // A goal with one bound shows it in the first box, and an upper bound is kept in `high`: a
        // goal of at most 300 puts 300 in the `low` box.
        row.low->setValue(g.op == analysis::Goal::Op::AtMost ? g.high : g.low);
        row.high->setValue(g.high);
    }
    emit changed();
}

std::vector<analysis::Goal> GoalEditor::goals() const {
    std::vector<analysis::Goal> goals;
    for (const GoalRow& r : rows_) {
        auto g = analysis::parseGoal(r.text().toStdString());
        if (const auto* goal = std::get_if<analysis::Goal>(&g)) goals.push_back(*goal);
    }
    return goals;
}

// The first reason found wins: no rows, then the first row the grammar refuses, then a
// contradiction among the goals, asked about only once all have parsed.
QString GoalEditor::whyNot() const {
    if (rows_.empty()) return tr("Add a goal to search for.");
    std::vector<analysis::Goal> goals;
    for (const GoalRow& r : rows_) {
        auto g = analysis::parseGoal(r.text().toStdString());
        if (const auto* why = std::get_if<std::string>(&g)) return QString::fromStdString(*why);
        goals.push_back(std::get<analysis::Goal>(g));
    }
    if (auto why = analysis::whyContradictory(goals)) return QString::fromStdString(*why);
    return {};
}

QStringList GoalEditor::texts() const {
    QStringList texts;
    for (const GoalRow& r : rows_)
        texts << r.text();
    return texts;
}

void GoalEditor::setTexts(const QStringList& texts) {
    // A goal the grammar no longer reads is left out, not guessed at.
    std::vector<analysis::Goal> goals;
    for (const QString& text : texts) {
        auto goal = analysis::parseGoal(text.toStdString());
        if (auto* g = std::get_if<analysis::Goal>(&goal)) goals.push_back(*g);
    }
    setGoals(goals);
}

}  // namespace lab
}  // namespace marrowick
