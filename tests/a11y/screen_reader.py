"""The game and the simulator as a screen reader reads them over AT-SPI.

Run by screen_reader.sh, which starts a private D-Bus session, the accessibility bus and a
virtual X server, then the program under test. Usage: screen_reader.py game|simulator.
Exits 1 with the reasons when something a listener needs is missing."""
import sys
import time

import pyatspi
from gi.repository import GLib

problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def find_app():
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Marrowick" and app.childCount > 0:
                return app
        time.sleep(0.1)
    sys.exit("screen_reader: the program never reached the accessibility bus")


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def named(root, name, role=None):
    for node in walk(root):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def labelled_by(node):
    return [relation.getTarget(i).name
            for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def heard_after(button, expected):
    """Presses `button`; True when a notification carrying `expected` is heard within 3 s."""
    heard = []

    def listen(event):
        if (event.type.startswith("object:state-changed:showing") and event.detail1 == 1
                and event.source.getRole() == pyatspi.ROLE_NOTIFICATION):
            heard.append(event.source.name)
            if expected in event.source.name:
                pyatspi.Registry.stop()

    # A screen reader also follows name changes, which keeps the client's copy of each name
    # fresh: without them the notification would read with its first name.
    events = ("object:state-changed:showing", "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(listen, *events)
    GLib.timeout_add(100, lambda: press(button) and False)
    GLib.timeout_add(3000, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listen, *events)
    check(any(expected in line for line in heard),
          "no notification with \"%s\" after %s (heard %s)" % (expected, button.name, heard))


def unnamed_leaves(root):
    """The nodes without a name or children, outside the message box's own scroll parts."""
    found = []

    def visit(node):
        if node.getRole() == pyatspi.ROLE_TEXT:
            return
        if node.childCount == 0 and not node.name:
            found.append(node.getRoleName())
        for i in range(node.childCount):
            visit(node.getChildAtIndex(i))

    visit(root)
    return found


def game(app):
    window = app.getChildAtIndex(0)
    check(window.getRole() == pyatspi.ROLE_FRAME, "the game window is a %s" % window.getRoleName())
    hero = named(window, "オレのHP", pyatspi.ROLE_PROGRESS_BAR)
    check(hero is not None, "no progress bar named オレのHP")
    if hero is not None:
        check(hero.description == "HP 20 / 20", "オレのHP reads %r" % hero.description)
        actions = hero.queryAction().nActions if "Action" in pyatspi.listInterfaces(hero) else 0
        check(actions == 0, "オレのHP offers %d actions" % actions)
    check(named(window, "お前のHP", pyatspi.ROLE_PROGRESS_BAR) is not None,
          "no progress bar named お前のHP")
    level = [n for n in walk(window)
             if n.getRole() == pyatspi.ROLE_LABEL and "レベル：" in labelled_by(n)]
    check(len(level) == 1, "the level is not labelled by its caption")
    check(not unnamed_leaves(window), "unnamed nodes: %s" % unnamed_leaves(window))
    heard_after(named(window, "呼び出し", pyatspi.ROLE_PUSH_BUTTON), "お前が現れた。")
    heard_after(named(window, "攻撃", pyatspi.ROLE_PUSH_BUTTON), "オレの攻撃！")
    enemy = named(window, "お前のHP", pyatspi.ROLE_PROGRESS_BAR)
    check(enemy is not None and enemy.description not in ("", "HP 0 / 0"),
          "お前のHP reads %r once called" % (enemy and enemy.description))


def simulator(app):
    window = app.getChildAtIndex(0)
    check(window.getRole() == pyatspi.ROLE_FRAME, "the simulator window is a %s" % window.getRoleName())
    for name in ("速度を下げる", "速度を上げる", "敵の強さを下げる", "逃亡するHPの割合を上げる"):
        check(named(window, name, pyatspi.ROLE_PUSH_BUTTON) is not None, "no arrow named %s" % name)
    down = named(window, "速度を下げる", pyatspi.ROLE_PUSH_BUTTON)
    check(down is not None and "5" in labelled_by(down), "速度を下げる is not labelled by its value")
    slower = named(window, "速度を上げる", pyatspi.ROLE_PUSH_BUTTON)
    if slower is not None:
        check(slower.description == "5", "速度を上げる describes %r" % slower.description)
        heard_after(slower, "6")
    check(not unnamed_leaves(window), "unnamed nodes: %s" % unnamed_leaves(window))


app = find_app()
{"game": game, "simulator": simulator}[sys.argv[1]](app)
if problems:
    print("screen_reader: " + "\n  ".join([sys.argv[1]] + problems), file=sys.stderr)
    sys.exit(1)
print("screen_reader: the %s reads as it should" % sys.argv[1])
