/*
 * Offers one list per varying setting and keeps point_, the index of the matching point, in step
 * with them. setResult rebuilds the lists, choose moves them and point_ together, and onBoxChanged
 * turns a user's pick into a call of choose. quiet_ keeps changes made by the code from being
 * taken for the user's.
 */
#include "lab/point_picker.h"

#include <QGridLayout>

#include "lab/compact_combo.h"

namespace marrowick {
namespace lab {

// One line per setting, the caption beside its list: two settings' captions side by side
// would not fit beside the history on a small screen.
PointPicker::PointPicker(QWidget* parent) : QWidget(parent), head_(new QLabel()) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(head_, 0, 0);
    layout->setColumnStretch(3, 1);
}

// Never emits changed, so the caller refreshes what depends on the point. A null result, or one
// that varies nothing, leaves no lists and hides the picker.
void PointPicker::setResult(ResultPtr result, const QString& label) {
    quiet_ = true;
    for (QComboBox* b : boxes_)
        b->deleteLater();
    for (QLabel* l : labels_)
        l->deleteLater();
    boxes_.clear();
    labels_.clear();
    result_ = std::move(result);
    entries_ = result_ ? result_->header.grid.varyingKnobs() : std::vector<int>{};
    head_->setText(label.isEmpty() ? QString() : label + QStringLiteral(":"));
    head_->setVisible(!label.isEmpty() && !entries_.empty());
    auto* layout = static_cast<QGridLayout*>(this->layout());
    for (int entry : entries_) {
        auto* caption = new QLabel(knobCaption(entry));
        QComboBox* box = compactComboBox();
        for (int v : result_->header.grid.valuesOf(entry))
            box->addItem(QString::number(v), v);
        caption->setBuddy(box);
        box->setAccessibleName(label.isEmpty() ? knobCaption(entry)
                                               : label + QStringLiteral(" ") + knobCaption(entry));
        box->setToolTip(tr("The point shown: its %1").arg(knobCaption(entry)));
        connect(box, &QComboBox::currentIndexChanged, this, &PointPicker::onBoxChanged);
        // Taken before the push, so a list's row equals its index in boxes_ and entries_.
        const int line = static_cast<int>(boxes_.size());
        layout->addWidget(caption, line, 1);
        layout->addWidget(box, line, 2);
        labels_.push_back(caption);
        boxes_.push_back(box);
    }
    point_ = 0;
    if (result_ && !result_->points.empty()) choose(result_->points.front().knobs());
    quiet_ = false;
    setVisible(!entries_.empty());
}

bool PointPicker::choose(const PanelValues& settings) {
    if (!result_ || result_->points.empty()) return false;
    // Borrows the first point's rules to complete the settings.
    return choose(analysis::Knobs{settings, result_->points.front().rules});
}

bool PointPicker::choose(const analysis::Knobs& settings) {
    const auto found = result_ ? pointIndex(*result_, settings) : std::nullopt;
    if (!found) return false;
    // setResult calls this while already quiet; restoring the former value keeps the signal below
    // suppressed for it.
    const bool wasQuiet = quiet_;
    quiet_ = true;
    for (std::size_t b = 0; b < boxes_.size(); ++b)
        boxes_[b]->setCurrentIndex(boxes_[b]->findData(settings[entries_[b]]));
    quiet_ = wasQuiet;
    // True is returned for a point already chosen too, but changed is emitted only on a move.
    const bool moved = point_ != *found;
    point_ = *found;
    if (moved && !quiet_) emit changed();
    return true;
}

void PointPicker::onBoxChanged() {
    if (quiet_ || !result_) return;
    // Starting from the point shown keeps the settings and rules that have no list here.
    analysis::Knobs wanted = result_->points[point_].knobs();
    for (std::size_t b = 0; b < boxes_.size(); ++b)
        wanted.set(entries_[b], boxes_[b]->currentData().toInt());
    // A partial result (one shard) may lack the combination: the lists go back to the point
    // still shown.
    if (!choose(wanted)) choose(result_->points[point_].knobs());
}

}  // namespace lab
}  // namespace marrowick
