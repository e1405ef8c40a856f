#pragma once
// fraParamTable: the hero's parameter table, the same frame and grid of caption and value
// labels in both windows; each window places it at its own position.

#include <QGroupBox>
#include <array>
#include <memory>

#include "battle/hero.h"
#include "widgets/form.h"
#include "widgets/qt_views.h"

namespace marrowick {

class ParamTable final : public QGroupBox {
    Q_OBJECT

  public:
    // A frame of 3015 x 2055 twips with its top-left corner at (leftTwips, topTwips).
    ParamTable(QWidget* parent, int leftTwips, int topTwips);

    // The value labels, for the hero's bindings. The meter and portrait are the window's.
    HeroDisplay display();

    QLabel* lblDecStr(int i) const { return form_->label("lblDecStr", i); }
    QLabel* valueLabel(std::string_view name) const { return form_->label(name, 0); }

  private:
    void namePair(int caption, QtLabel& first, QtLabel& second, const char* name);

    std::unique_ptr<Form> form_;
    QtLabel lblLevel_, lblHp_, lblHpMax_, lblAttack_, lblDeffence_, lblSpeed_, lblExp_, lblExpMax_,
        lblMoney_;
};

}  // namespace marrowick
