#pragma once
// Whether a window can open at all, asked before QApplication: Qt ends the program with an
// abort and lines of its own when its platform plugin is missing or cannot connect.

#include <QString>
#include <QStringList>
#include <string>

namespace marrowick {

// Why no window can open here, in a few words for one line, asked when made; "" when one
// can. The platforms checked are those Qt would try, in its order: QT_QPA_PLATFORM's list,
// else xcb (after wayland in a Wayland session). Each must be installed, and xcb and wayland
// must reach their display server.
//
// The X connection the check made is kept until release(): an X server whose last client
// leaves resets itself (Xvfb, a bare server), and the window's own connection would then
// wait out the reset, some 30 ms of its start. Call release() once QApplication is made.
class WindowCheck {
  public:
    WindowCheck();
    ~WindowCheck() { release(); }
    WindowCheck(const WindowCheck&) = delete;
    WindowCheck& operator=(const WindowCheck&) = delete;

    const std::string& why() const { return why_; }
    void release();

  private:
    std::string whyNoX();
    std::string whyNot(const QString& platform, const QStringList& installed);

    std::string why_;
    void* xcb_ = nullptr;         // libxcb, loaded for the check
    void* connection_ = nullptr;  // the check's connection, while held
    void (*disconnect_)(void*) = nullptr;
};

}  // namespace marrowick
