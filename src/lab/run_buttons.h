#pragma once
// A pair of buttons that start and stop a piece of work, switched as it starts and ends with
// the keyboard's focus kept where the user left it: the focus that the disabling of one
// button moved to the other goes back when the work ends.

#include <QPointer>
#include <QPushButton>

namespace marrowick::lab {

class RunButtons {
  public:
    RunButtons(QPushButton& run, QPushButton& stop) : run_(run), stop_(stop) {}

    void started();
    void ended();

  private:
    QPushButton& run_;
    QPushButton& stop_;
    QPointer<QWidget> focusAtStart_;
};

}  // namespace marrowick::lab
