#pragma once
// What a screen reader hears on arriving at each Tab stop of a window: every stop must say
// what it is, and a list, a spin box or a chart its value too.

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QStringList>
#include <QWidget>

namespace marrowick::testing {

// The widgets Tab reaches in `window`, in the order it reaches them.
inline QList<QWidget*> tabStops(QWidget& window) {
    QList<QWidget*> stops;
    QWidget* w = &window;
    do {
        w = w->nextInFocusChain();
        if (w->window() == &window && w->isVisibleTo(&window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr)
            stops << w;
    } while (w != &window);
    return stops;
}

// The name a reader says for `w`: its own, or that of the label it is labelled by.
inline QString heardName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (a == nullptr) return {};
    QString name = a->text(QAccessible::Name).trimmed();
    if (name.isEmpty()) {
        for (const auto& [label, relation] : a->relations(QAccessible::Label))
            name += label->text(QAccessible::Name).trimmed();
    }
    return name;
}

// Each Tab stop of `window` that a reader would meet without a name, or, for a list, a spin
// box or a chart, without its value: by class and object name, with the name it would hear.
// A list's name is more than its item; a chart's value is its description.
inline QStringList unnamedTabStops(QWidget& window) {
    QStringList unnamed;
    for (QWidget* w : tabStops(window)) {
        const QString name = heardName(w);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        bool said = !name.isEmpty();
        if (auto* box = qobject_cast<QComboBox*>(w)) said = said && name != box->currentText();
        if (qobject_cast<QAbstractSpinBox*>(w) != nullptr)
            said = said && a->valueInterface() != nullptr;
        if (a->role() == QAccessible::Chart || w->inherits("QGraphicsView"))
            said = said && a->role() == QAccessible::Chart &&
                   !a->text(QAccessible::Description).isEmpty();
        if (!said)
            unnamed << QStringLiteral("%1 %2 (\"%3\")")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                name);
    }
    return unnamed;
}

}  // namespace marrowick::testing

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>

namespace marrowick::testing {

// The Alt keys that more than one control of `window` shown now answers to, each with the
// captions that claim it.
inline QStringList sharedAltKeys(QWidget& window) {
    QMap<QChar, QStringList> claims;
    auto claim = [&](const QWidget* w, const QString& caption) {
        if (!w->isVisibleTo(&window) || w->window() != &window) return;
        for (qsizetype i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
             i = caption.indexOf(QLatin1Char('&'), i + 2)) {
            if (caption[i + 1] != QLatin1Char('&')) claims[caption[i + 1].toLower()] << caption;
        }
    };
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        claim(b, b->text());
    for (const QLabel* l : window.findChildren<QLabel*>())
        if (l->buddy() != nullptr) claim(l, l->text());
    for (const QGroupBox* g : window.findChildren<QGroupBox*>())
        if (g->isCheckable()) claim(g, g->title());
    QStringList shared;
    for (auto it = claims.begin(); it != claims.end(); ++it)
        if (it.value().size() > 1)
            shared << QStringLiteral("Alt+%1: %2")
                          .arg(it.key())
                          .arg(it.value().join(QLatin1String(" / ")));
    return shared;
}

}  // namespace marrowick::testing
