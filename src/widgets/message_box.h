#pragma once
// The game's message boxes: text, an OK button only, no icon, the application's title as
// caption, modal. Behind an interface so that tests answer them without a modal loop.

#include <QMessageBox>
#include <QString>

namespace marrowick {

// A message box of the game's: a class of its own, so that its accessible interface (a
// modal alert) is the project's.
class AlertBox final : public QMessageBox {
    Q_OBJECT

  public:
    using QMessageBox::QMessageBox;
};

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows `text` and returns once it has been dismissed. `unsaid` is heard with it by a
    // screen reader and drawn nowhere: what the text leaves for the eye to find ("宿代 20, 金 11").
    virtual void show(QWidget* owner, const QString& text, const QString& unsaid) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
  public:
    void show(QWidget* owner, const QString& text, const QString& unsaid) override;
};

}  // namespace marrowick
