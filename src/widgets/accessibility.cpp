#include "widgets/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTimer>
#include <utility>

#include "widgets/message_box.h"
#include "widgets/param_table.h"
#include "widgets/qt_views.h"

namespace marrowick {

namespace {

const char* const kSilent = "marrowickSilent";

// Says nothing a listener needs: marked so, or a label with neither text nor picture.
bool isSilent(const QWidget& w) {
    if (w.property(kSilent).toBool()) return true;
    const auto* label = qobject_cast<const QLabel*>(&w);
    return label != nullptr && label->text().isEmpty() && label->pixmap().isNull() &&
           label->accessibleName().isEmpty();
}

// A widget whose accessible children are its child widgets that say something.
class PrunedAccessible : public QAccessibleWidget {
  public:
    PrunedAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return static_cast<int>(heard().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = heard();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(heard().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QList<QWidget*> heard() const {
        QList<QWidget*> children;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w != nullptr && !w->isWindow() && !isSilent(*w)) children << w;
        }
        return children;
    }
};

// The narration's voice: a notification named by the latest lines.
class NarrationAccessible final : public QAccessibleWidget {
  public:
    explicit NarrationAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
};

// A meter as a screen reader meets it: a progress bar, read by its value.
class MeterAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit MeterAccessible(PictureWidget* meter)
        : QAccessibleWidget(meter, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return meter()->meterValue(); }
    void setCurrentValue(const QVariant&) override {}  // read only
    QVariant maximumValue() const override { return meter()->meterMaximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

  private:
    const PictureWidget* meter() const { return static_cast<const PictureWidget*>(widget()); }
};

// A message box as a screen reader meets it: an alert, modal, named by its caption and read
// by its message. Qt's own interface for message boxes says nothing of the modality.
class AlertAccessible final : public QAccessibleWidget {
  public:
    explicit AlertAccessible(QMessageBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (t) {
            case QAccessible::Name:
                return box->windowTitle();
            case QAccessible::Value:
            case QAccessible::Description:
                return box->text();
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

// Every accessible interface of the project's own, by the class it serves.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String(GameWindow::staticMetaObject.className()))
        return new PrunedAccessible(w, QAccessible::Window);
    if (className == QLatin1String(ParamTable::staticMetaObject.className()))
        return new PrunedAccessible(w, QAccessible::Grouping);
    if (className == QLatin1String(Narration::staticMetaObject.className()))
        return new NarrationAccessible(w);
    if (className == QLatin1String(PictureWidget::staticMetaObject.className()))
        return new MeterAccessible(static_cast<PictureWidget*>(w));
    if (className == QLatin1String(AlertBox::staticMetaObject.className()))
        return new AlertAccessible(static_cast<AlertBox*>(w));
    return nullptr;
}

}  // namespace

GameWindow::GameWindow(QWidget* parent) : QWidget(parent) {
    installAccessibility();
}

Narration::Narration(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("narration"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
}

void Narration::say(const QString& lines) {
    if (pending_.isEmpty()) QTimer::singleShot(0, this, &Narration::speak);
    if (!pending_.isEmpty()) pending_ += QLatin1Char('\n');
    pending_ += lines;
}

void Narration::speak() {
    setAccessibleName(std::exchange(pending_, QString()));
    // A notification that shows is spoken at once, wherever the focus is.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void installAccessibility() {
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
}

void markAsSilent(QWidget& widget) {
    widget.setProperty(kSilent, true);
}

void labelValue(QLabel& caption, QWidget& value) {
    caption.setBuddy(&value);
}

void announce(GameWindow& window, const QString& lines) {
    auto* voice = window.findChild<Narration*>(QString(), Qt::FindDirectChildrenOnly);
    if (voice == nullptr) {
        voice = new Narration(&window);
        voice->show();
    }
    voice->say(lines);
}

}  // namespace marrowick
