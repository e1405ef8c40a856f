/*
 * Tries platform names in turn and stops at the first that is installed and, for xcb and wayland,
 * whose display server accepts a connection; if none passes, the reasons become one message.
 * Throughout the checks an empty string means success. The Wayland socket is closed at once, while
 * a good X connection stays open in the object, with the library it came from, until release() or
 * the destructor lets both go.
 */
#include "game/platform_check.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <cstring>

namespace marrowick {

namespace {

// A variable of the environment, "" when unset.
std::string environment(const char* name) {
    return qEnvironmentVariable(name).toStdString();
}

// The platform plugins installed, as Qt names them ("xcb", "offscreen").
QStringList installedPlatforms() {
    // Qt's own plugin folder comes first, then those of QT_PLUGIN_PATH. An unset variable splits
    // into one empty string, which is skipped; otherwise "/platforms" at the root would be
    // searched.
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    for (const QString& extra : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':')))
        if (!extra.isEmpty()) folders << extra;
    QStringList names;
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        for (QString file : platforms.entryList({QStringLiteral("libq*.so")}, QDir::Files)) {
            file.remove(0, 4).chop(3);  // "libqxcb.so": "xcb"
            if (!names.contains(file)) names << file;
        }
    }
    return names;
}

// Whether a Wayland compositor listens at $WAYLAND_DISPLAY (by default wayland-0), a socket
// in $XDG_RUNTIME_DIR unless the name is a path.
std::string whyNoWayland() {
    std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    const std::string path = name.front() == '/' ? name : runtime + "/" + name;
    // Only a relative name needs the folder: an absolute one passes with XDG_RUNTIME_DIR unset.
    if (name.front() != '/' && runtime.empty()) return "XDG_RUNTIME_DIR is not set";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: with Linux's 108 bytes of sun_path, a path of 107
    // characters passes and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path) return "the Wayland socket's path is too long";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool reached =
        fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return reached ? std::string() : "no Wayland compositor at WAYLAND_DISPLAY=" + name;
}

}  // namespace

// Whether an X server answers at $DISPLAY, asked of libxcb itself (the library the xcb
// plugin uses), loaded for the question; the connection is held until release().
std::string WindowCheck::whyNoX() {
    const std::string display = environment("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    if (xcb_ == nullptr) xcb_ = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb_ == nullptr) return "libxcb cannot be loaded";
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb_, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb_, "xcb_connection_has_error"));
    disconnect_ = reinterpret_cast<void (*)(void*)>(dlsym(xcb_, "xcb_disconnect"));
    // connection_ is still null here, so a later release() unloads the library without calling
    // disconnect_.
    if (connect == nullptr || hasError == nullptr || disconnect_ == nullptr)
        return "libxcb lacks its functions";
    // xcb_connect returns an object even when it fails, so the error is asked of that object, and
    // a failed one must still be disconnected: release() below does so.
    connection_ = connect(display.c_str(), nullptr);
    if (hasError(connection_) == 0) return {};
    release();
    return "no X server answers at DISPLAY=" + display;
}

std::string WindowCheck::whyNot(const QString& platform, const QStringList& installed) {
    if (!installed.contains(platform)) {
        return "the Qt platform \"" + platform.toStdString() + "\" is not installed (there are " +
               installed.join(QStringLiteral(", ")).toStdString() + ")";
    }
    if (platform == QLatin1String("xcb")) return whyNoX();
    // The prefix takes in names such as "wayland-egl". A platform that is neither this nor xcb,
    // such as "offscreen", passes on being installed.
    if (platform.startsWith(QLatin1String("wayland"))) return whyNoWayland();
    return {};
}

WindowCheck::WindowCheck() {
    QStringList tried;
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (chosen.isEmpty()) {
        tried << QStringLiteral("xcb");
        if (environment("XDG_SESSION_TYPE") == "wayland") tried.prepend(QStringLiteral("wayland"));
    } else {
        // Anything after a colon is the plugin's own arguments: "offscreen:a=b;xcb" is tried as
        // "offscreen", then "xcb".
        for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            tried << entry.section(QLatin1Char(':'), 0, 0);
    }
    const QStringList installed = installedPlatforms();
    std::string reasons;
    for (const QString& platform : tried) {
        const std::string why = whyNot(platform, installed);
        // The first platform that passes ends the search with why_ still empty, dropping the
        // reasons of those before it.
        if (why.empty()) return;
        reasons += (reasons.empty() ? "" : "; ") + why;
    }
    if (chosen.isEmpty() && environment("DISPLAY").empty() &&
        environment("WAYLAND_DISPLAY").empty()) {
        why_ = "needs a graphical desktop, and neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        why_ = "cannot open a window: " + reasons;
    }
}

void WindowCheck::release() {
    // disconnect_ points into the library, so the connection must go before dlclose. Both pointers
    // are then cleared, which lets the destructor call this again harmlessly.
    if (connection_ != nullptr) disconnect_(connection_);
    connection_ = nullptr;
    if (xcb_ != nullptr) dlclose(xcb_);
    xcb_ = nullptr;
}

}  // namespace marrowick
