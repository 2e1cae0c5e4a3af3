#!/usr/bin/python3
"""Walks the real app as a screen reader sees it.

Starts Coppermark on a fresh embedded demo store with Qt's accessibility bridge on, signs in as
"demo", and checks on the sign-in page, the main page and the grade picker that every control a
screen reader meets has a name, and that the texts that carry the content (dates, variety names,
notes, grades, photographs) are exposed; then the same on each tab of My Collection.

Run inside a D-Bus session with a display (the test command does this):
    dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" check_tree.py build/coppermark
Every wait polls the tree until a condition holds, within a generous deadline of its own, so a
busy machine only makes the run slower.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

# How long one wait may take. Each wait has its own, so a condition never met fails its step
# without starving the steps after it of time.
WAIT_S = float(os.environ.get("CM_A11Y_TIMEOUT", "180"))

# What a screen reader presents as something to act on or to read as an item of its own.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_IMAGE, pyatspi.ROLE_LINK, pyatspi.ROLE_DIALOG,
}
TEXT_ROLES = {pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_TEXT, pyatspi.ROLE_HEADING,
              pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT, pyatspi.ROLE_PARAGRAPH}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, flush=True)


def showing(acc):
    try:
        states = acc.getState()
        return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def walk(acc, only_showing=True):
    """Every node under `acc` (itself included), depth first; hidden subtrees are left out."""
    try:
        if only_showing and not showing(acc) and acc.getRole() != pyatspi.ROLE_APPLICATION:
            return
        yield acc
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                yield from walk(child, only_showing)
    except Exception:
        # The tree changes under the walk (a page replaced): the next poll sees the new one.
        return


def name_of(acc):
    try:
        return (acc.name or "").strip()
    except Exception:
        return ""


def text_of(acc):
    """What a reader says for a text node: its name, or its text contents."""
    name = name_of(acc)
    if name:
        return name
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount).strip()
    except Exception:
        return ""


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and name_of(app).lower().startswith("coppermark"):
            return app
    return None


def wait_for(what, condition, poll_s=0.5):
    """Polls `condition` (returning a true value when met) until the wait's deadline."""
    last_error = None
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # a node gone between two calls
            last_error = error
        time.sleep(poll_s)
    raise TimeoutError(f"timed out waiting for {what}" + (f" ({last_error})" if last_error else ""))


def nodes(app):
    return list(walk(app))


def find(app, role=None, name=None, pattern=None):
    for acc in walk(app):
        try:
            if role is not None and acc.getRole() != role:
                continue
            n = name_of(acc)
            if name is not None and n != name:
                continue
            if pattern is not None and not re.search(pattern, n):
                continue
            return acc
        except Exception:
            continue
    return None


def press(acc):
    """Asks for the control's press. The app answers once the press has been handled, which
    on a busy machine may be after the bus gave up waiting: the callers poll for its effect."""
    action = acc.queryAction()
    index = 0
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click", "Toggle", "toggle"):
            index = i
            break
    try:
        action.doAction(index)
    except GLib.GError as error:
        if "Did not receive a reply" not in str(error):
            raise
        print("(the press was answered late)", flush=True)


def unnamed_controls(app):
    missing = []
    for acc in walk(app):
        try:
            role = acc.getRole()
        except Exception:
            continue
        if role in CONTROL_ROLES and not name_of(acc):
            missing.append(acc.getRoleName())
    return missing


def texts(app):
    found = []
    for acc in walk(app):
        try:
            if acc.getRole() in TEXT_ROLES or acc.getRole() in CONTROL_ROLES:
                t = text_of(acc)
                if t:
                    found.append(t)
        except Exception:
            continue
    return found


def check_page(app, page, expected, unspoken=()):
    """No control without a name, each pattern of `expected` met by some exposed text, and none
    of `unspoken` (marks that mean nothing said aloud)."""
    started = time.monotonic()
    def settled():
        seen = texts(app)
        return all(any(re.search(p, t) for t in seen) for p in expected) and seen
    try:
        seen = wait_for(f"the texts of the {page}", settled)
    except TimeoutError as error:
        seen = texts(app)
        missing = [p for p in expected if not any(re.search(p, t) for t in seen)]
        fail(f"{page}: {error}; not exposed: {missing}; seen: {seen[:40]}")
    said = [t for t in seen or [] if any(re.search(p, t) for p in unspoken)]
    if said:
        fail(f"{page}: {len(said)} texts a reader cannot say: {said[:10]}")
    missing = unnamed_controls(app)
    if missing:
        fail(f"{page}: {len(missing)} controls without a name: {missing}")
    controls = sum(1 for acc in walk(app) if acc.getRole() in CONTROL_ROLES)
    print(f"{page}: {controls} controls, {len(missing)} without a name; "
          f"{len(seen or [])} texts exposed ({time.monotonic() - started:.0f} s)", flush=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    binary = sys.argv[1]
    home = tempfile.mkdtemp(prefix="cm-a11y-")
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
    })
    env.pop("QT_QUICK_BACKEND", None)
    # As if "demo" had signed in here before: the form starts with it, and no keys need typing.
    os.makedirs(os.path.join(home, "config", "Coppermark"))
    with open(os.path.join(home, "config", "Coppermark", "Coppermark.conf"), "w") as settings:
        settings.write("[General]\nemail=demo\n")
    app_process = subprocess.Popen(
        [binary, "--store", "local=" + os.path.join(home, "demo-store.sqlite")], env=env)
    try:
        app = wait_for("the app on the accessibility bus", find_app)

        # Sign-in page.
        field = wait_for("the User ID field", lambda: find(app, pyatspi.ROLE_ENTRY, "User ID")
                         or find(app, pyatspi.ROLE_TEXT, "User ID"))
        login = wait_for("the Login button", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Login"))
        check_page(app, "sign-in page", [r"^Coppermark$"])

        # The field holds the User ID stored as the last one signed in; "Login" takes it.
        wait_for("the stored User ID in the field", lambda: field.queryText().getText(0, -1) == "demo")
        press(login)

        # Main page.
        wait_for("the main page's date list", lambda: find(app, pyatspi.ROLE_LIST, "Dates"))
        check_page(app, "main page", [
            r"^1793$",                              # a date of the list
            r"^\d{4} S-\d+ R\d",                     # a variety with its rarity
            r"^\d{4} S-\d+, obverse$",              # a photograph
            r"[a-z]{3,} .*[a-z]{3,} .*[a-z]{3,}",   # a line of notes
            r"^Add to Collection \d{4} S-\d+$",
        ])

        # The grade picker, opened from a card's "Add to Collection".
        add = wait_for("an Add to Collection button",
                       lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, pattern=r"^Add to Collection "))
        variety = name_of(add)[len("Add to Collection "):]
        press(add)
        wait_for("the grade picker", lambda: find(app, pattern="^Enter Grade for " + re.escape(variety) + "$"))
        check_page(app, "grade picker", [
            "^Enter Grade for " + re.escape(variety) + "$",
            r"^G 4$",
            "^Set " + re.escape(variety) + " to G 4$",
            r"^Higher grade$", r"^Lower grade$",
        ])
        press(wait_for("Higher", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Higher grade")))
        set_button = wait_for("Set at G 5", lambda: find(
            app, pyatspi.ROLE_PUSH_BUTTON, "Set " + variety + " to G 5"))
        press(set_button)
        wait_for("the picker to close",
                 lambda: not find(app, pattern="^Enter Grade for "))
        # The grade now shows on the card, said as a grade.
        wait_for("the new grade on the card", lambda: find(app, name="G 5"))
        wait_for("the card's Change Grade", lambda: find(
            app, pyatspi.ROLE_PUSH_BUTTON, "Change Grade " + variety))

        # My Collection, each of its tabs in turn, chosen as a screen reader would.
        year = variety.split(" ", 1)[0]
        press(wait_for("the My Collection button",
                       lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "My Collection")))
        tabs = {
            "Summary": [r"\(\d{4} - \d{4}\)$",                 # a date range's card
                        r"^Percent complete$", r"^\d+\.\d+%$",  # a figure of it
                        r"\d+ of \d+ graded, \d+%$"],           # a bar of the completeness chart
            "List": [f"^{year}$", "^" + re.escape(variety) + ", G 5$", r", not graded$"],
            "Grid": [f"^{year}$", "^" + re.escape(variety) + ", G 5$", r", not graded$"],
            "Settings": [r"^Show Grades on Main Page$", r"^Default to Grid View$",
                         r"^Export\.\.\.$", r"^Import\.\.\.$"],
        }
        for tab, expected in tabs.items():
            button = wait_for(f"the {tab} tab", lambda: find(app, pyatspi.ROLE_PAGE_TAB, tab))
            press(button)
            wait_for(f"the {tab} tab to be the selected one", lambda: find(
                app, pyatspi.ROLE_PAGE_TAB, tab).getState().contains(pyatspi.STATE_CHECKED))
            # A lone "-" stands for no grade on the List and the Grid: it is never what is said.
            check_page(app, f"{tab} tab", expected, unspoken=[r"^-$"])

    except TimeoutError as error:
        fail(str(error))
    finally:
        app_process.terminate()
        try:
            app_process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            app_process.kill()

    if failures:
        print(f"{len(failures)} accessibility failures")
        return 1
    print("accessibility tree: all pages named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
