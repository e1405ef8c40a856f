/*
 * Builds the parameter frame from one constant table of label specs, then arranges how a screen
 * reader meets it. The constructor has a Form create the labels, looks the value labels up again
 * by name, and ties values to captions. Later writes go through the adapters that display() hands
 * out, and for the two paired rows each write also refreshes the spoken name.
 */
#include "widgets/param_table.h"

#include <utility>

#include "widgets/accessibility.h"
#include "widgets/twips.h"

namespace marrowick {

namespace {

constexpr int kCaptionLeft = 120, kCaptionWidth = 1095;
// Rows are 240 twips apart but 255 high, so neighbours overlap by 15 twips, one pixel.
constexpr int kValueLeft = 1320, kValueWidth = 615, kRowHeight = 255;

// `index` tells apart the labels that share the name lblDecStr; it is the number lblDecStr(i)
// looks up, not the row.
constexpr ControlSpec caption(int index, std::string_view text, int top) {
    return {ControlKind::Label,
            "lblDecStr",
            index,
            text,
            kCaptionLeft,
            top,
            kCaptionWidth,
            kRowHeight,
            {},
            ControlFont::Value,
            false,
            true};
}
constexpr ControlSpec mark(int index, std::string_view text, int left, int top) {
    return {ControlKind::Label, "lblDecStr", index, text, left, top, 135, kRowHeight, {},
            ControlFont::Value, false,       true};
}
// Index 0 is what valueLabel() asks for, so each value needs a name of its own.
constexpr ControlSpec value(std::string_view name, int left, int top) {
    return {ControlKind::Label, name,  0,   "", left, top, kValueWidth, kRowHeight, {},
            ControlFont::Value, false, true};
}

// Indices 5, 8 and 9 are the marks, which is why the captions jump from 4 to 6. The names and
// indices here must match the lookups in the constructor.
constexpr ControlSpec kTable[] = {
    caption(0, "レベル：", 240),
    value("lblLevel", kValueLeft, 240),
    caption(1, "HP：", 480),
    value("lblHp", kValueLeft, 480),
    mark(5, "/", 1920, 480),
    value("lblHpMax", 2160, 480),
    caption(2, "筋力：", 720),
    value("lblAttack", kValueLeft, 720),
    caption(3, "打たれ強さ：", 960),
    value("lblDeffence", kValueLeft, 960),
    caption(4, "瞬発力：", 1200),
    value("lblSpeed", kValueLeft, 1200),
    caption(6, "経験値：", 1440),
    value("lblExp", kValueLeft, 1440),
    mark(8, "(", 1920, 1440),
    value("lblExpMax", 2160, 1440),
    mark(9, ")", 2760, 1440),
    caption(7, "金：", 1680),
    value("lblMoney", kValueLeft, 1680),
};

}  // namespace

// form_ is declared before the label adapters and so is built first; they take their widgets from
// it.
ParamTable::ParamTable(QWidget* parent, int leftTwips, int topTwips)
    : QGroupBox(parent),
      form_(std::make_unique<Form>(this, kTable)),
      lblLevel_(form_->label("lblLevel", 0)),
      lblHp_(form_->label("lblHp", 0)),
      lblHpMax_(form_->label("lblHpMax", 0)),
      lblAttack_(form_->label("lblAttack", 0)),
      lblDeffence_(form_->label("lblDeffence", 0)),
      lblSpeed_(form_->label("lblSpeed", 0)),
      lblExp_(form_->label("lblExp", 0)),
      lblExpMax_(form_->label("lblExpMax", 0)),
      lblMoney_(form_->label("lblMoney", 0)) {
    setObjectName(QStringLiteral("fraParamTable"));
    // 3015 x 2055 twips come to 201 x 137 pixels.
    setGeometry(twipsRect(leftTwips, topTwips, 3015, 2055));
    // Each value is heard with the caption before it: "HP： 20", "/ 20".
    const std::pair<int, std::string_view> rows[] = {
        {0, "lblLevel"}, {1, "lblHp"},  {5, "lblHpMax"},  {2, "lblAttack"}, {3, "lblDeffence"},
        {4, "lblSpeed"}, {6, "lblExp"}, {8, "lblExpMax"}, {7, "lblMoney"}};
    for (const auto& [caption, value] : rows)
        labelValue(*lblDecStr(caption), *valueLabel(value));
    // The marks served as captions in the rows above, but met alone they would be read as bare
    // punctuation.
    for (int mark : {5, 8, 9})
        markAsSilent(*lblDecStr(mark));
    namePair(1, lblHp_, lblHpMax_, "HP");
    namePair(6, lblExp_, lblExpMax_, "経験値");
}

// A row of two values is heard as one ("HP 20 / 20") by its first value: its caption and
// second value, read apart as "HP colon: 20 20", are left out of what a screen reader meets.
void ParamTable::namePair(int caption, QtLabel& first, QtLabel& second, const char* name) {
    // The caption's wording is not lost: `name` carries it, without the colon, into the first
    // value's name.
    markAsSilent(*lblDecStr(caption));
    markAsSilent(*second.widget());
    // Holds the widgets and the bare `name` pointer, not copies of the text, so `name` must
    // outlive the labels; the callers pass literals.
    auto rename = [first = first.widget(), second = second.widget(), name] {
        first->setAccessibleName(QString::fromUtf8(name) + QLatin1Char(' ') + first->text() +
                                 QStringLiteral(" / ") + second->text());
    };
    // Either value may change alone, so both refresh the name. A label keeps one such callback:
    // another onShown() on it would replace this one.
    first.onShown(rename);
    second.onShown(rename);
}

// The pointers lead into this object, so the result must not be used after the table is gone.
HeroDisplay ParamTable::display() {
    HeroDisplay d;
    d.lblLevel = &lblLevel_;
    d.lblHpMax = &lblHpMax_;
    d.lblHp = &lblHp_;
    d.lblAttack = &lblAttack_;
    d.lblDeffence = &lblDeffence_;
    d.lblSpeed = &lblSpeed_;
    d.lblExp = &lblExp_;
    d.lblExpMax = &lblExpMax_;
    d.lblMoney = &lblMoney_;
    return d;
}

}  // namespace marrowick
