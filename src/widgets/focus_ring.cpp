#include "widgets/focus_ring.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace marrowick {

namespace {

const char* const kRingName = "marrowickFocusRing";

// The ring around the focused control of one window: a child of the window over all the
// others, drawing nothing but the ring, letting every click through.
class RingOverlay final : public QWidget {
  public:
    explicit RingOverlay(QWidget* window) : QWidget(window) {
        setObjectName(QLatin1String(kRingName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        show();
    }

    void follow(QWidget* target) {
        target_ = target;
        raise();
        refresh();
    }
    QWidget* target() const { return target_; }

    // Repaints where the ring was and where it is now, and nothing else of the window.
    void refresh() {
        if (geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
        const QRect now = ringRect();
        update(drawn_.adjusted(-1, -1, 1, 1));
        update(now.adjusted(-1, -1, 1, 1));
        drawn_ = now;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (drawn_.isEmpty()) return;
        QPainter p(this);
        p.setClipRect(clipRect());
        // A frame only: what is inside is the control's own drawing, left untouched.
        const QRect hole =
            drawn_.adjusted(kFocusRingWidth, kFocusRingWidth, -kFocusRingWidth, -kFocusRingWidth);
        for (const QRect& r : QRegion(drawn_) - QRegion(hole))
            p.fillRect(r, kFocusRingColour);
    }

  private:
    // The ring's outer edge in the overlay's coordinates; empty when there is none to draw.
    QRect ringRect() const {
        if (target_ == nullptr || !target_->isVisible() || target_->window() != parentWidget())
            return {};
        const QRect at(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
        return at.adjusted(-kFocusRingWidth, -kFocusRingWidth, kFocusRingWidth, kFocusRingWidth);
    }
    // What of the window the ring may cover: within every scrolled view the control is in,
    // so that a control scrolled half out of sight has its ring cut where the view cuts it.
    QRect clipRect() const {
        QRect clip = rect();
        for (QWidget* w = target_ == nullptr ? nullptr : target_->parentWidget();
             w != nullptr && w != parentWidget(); w = w->parentWidget()) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            if (area != nullptr && area->viewport() == w)
                clip &= QRect(w->mapTo(parentWidget(), QPoint(0, 0)), w->size());
        }
        return clip;
    }

    QPointer<QWidget> target_;
    QRect drawn_;
};

// The overlay is drawn only: a reader meets nothing of it.
class SilentAccessible final : public QAccessibleWidget {
  public:
    explicit SilentAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* silentOverlay(const QString&, QObject* object) {
    return object->objectName() == QLatin1String(kRingName) && object->isWidgetType()
               ? new SilentAccessible(static_cast<QWidget*>(object))
               : nullptr;
}

// Moves the ring with the focus, and with every move, resize or scroll of what holds it.
class RingKeeper final : public QObject {
  public:
    RingKeeper() : QObject(qApp) {
        connect(qApp, &QApplication::focusChanged, this, &RingKeeper::onFocus);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                if (overlay_ != nullptr) overlay_->refresh();
                break;
            case QEvent::ChildAdded:
                // A control added to the window later would be drawn over the ring.
                if (overlay_ != nullptr && watched == overlay_->parentWidget())
                    overlay_->follow(overlay_->target());
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void onFocus(QWidget*, QWidget* now) {
        for (const QPointer<QWidget>& w : watched_)
            if (w != nullptr) w->removeEventFilter(this);
        watched_.clear();
        if (overlay_ != nullptr) overlay_->follow(nullptr);
        // A popup (an open list, a menu) draws its own current item.
        if (now == nullptr || now->window()->windowType() == Qt::Popup) return;
        QWidget* window = now->window();
        overlay_ =
            window->findChild<RingOverlay*>(QLatin1String(kRingName), Qt::FindDirectChildrenOnly);
        if (overlay_ == nullptr) overlay_ = new RingOverlay(window);
        for (QWidget* w = now; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
            w->installEventFilter(this);
            watched_.emplace_back(w);
        }
        overlay_->follow(now);
    }

    QPointer<RingOverlay> overlay_;
    std::vector<QPointer<QWidget>> watched_;
};

}  // namespace

void installFocusRing() {
    static const bool installed = [] {
        QAccessible::installFactory(silentOverlay);
        new RingKeeper();
        // A list's chosen row keeps its colours in a window that is not the active one: the
        // style's inactive grey reads at about 1.1:1 against the rows beside it.
        QPalette p = QApplication::palette();
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
        QApplication::setPalette(p);
        return true;
    }();
    (void)installed;
}

}  // namespace marrowick
