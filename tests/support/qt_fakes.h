#pragma once
// Fakes and checks shared by the window tests.

#include <QLabel>
#include <QStringList>
#include <QtTest>

#include "widgets/message_box.h"
#include "widgets/param_table.h"

namespace marrowick::testing {

// Message boxes answered at once, remembering what they said.
class RecordingBoxes final : public MessageBoxes {
  public:
    void show(QWidget*, const QString& text, const QString& unsaid) override {
        shown << text;
        heard << unsaid;
    }
    QStringList shown, heard;
};

// The parameter table shows the hero's starting values.
inline void checkStartingHero(ParamTable& table) {
    const std::pair<const char*, const char*> expected[] = {
        {"lblLevel", "1"},  {"lblHp", "20"},      {"lblHpMax", "20"},
        {"lblAttack", "9"}, {"lblDeffence", "5"}, {"lblSpeed", "5"},
        {"lblExp", "0"},    {"lblExpMax", "99"},  {"lblMoney", "0"}};
    for (const auto& [name, text] : expected) {
        QCOMPARE(table.valueLabel(name)->text(), QString::fromUtf8(text));
    }
}

}  // namespace marrowick::testing
