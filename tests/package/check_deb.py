#!/usr/bin/python3
"""The Debian package as a user installs it (run as root, changes the
system): lintian finds no error; `apt-get install ./voca_*.deb` installs it;
the installed program works for an unprivileged user with an empty home,
started from an empty folder (drive_installed.py); `man voca` renders with
the installed data folder named; the desktop entry's icon is there in every
size, the AppStream metainfo validates and the README is installed;
removing the package leaves none of its files behind."""

import configparser
import os
import pwd
import struct
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
USER = "voca-check"


def run(*args, **kw):
    print("+", " ".join(args), flush=True)
    return subprocess.run(list(args), check=True, **kw)


def lintian(deb):
    result = subprocess.run(["lintian", "--tag-display-limit", "0", deb], capture_output=True, text=True)
    print(result.stdout + result.stderr, end="", flush=True)
    errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
    if errors:
        sys.exit("lintian errors:\n" + "\n".join(errors))


def make_user():
    try:
        pwd.getpwnam(USER)
    except KeyError:
        run("useradd", "--no-create-home", "--shell", "/bin/sh", USER)
    home = tempfile.mkdtemp(prefix="voca-home-")
    entry = pwd.getpwnam(USER)
    os.chown(home, entry.pw_uid, entry.pw_gid)
    return home


ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def check_desktop():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read("/usr/share/applications/voca.desktop", encoding="utf-8")
    icon = entry["Desktop Entry"]["Icon"]
    theme = "/usr/share/icons/hicolor"
    if not os.path.isfile(os.path.join(theme, "scalable", "apps", icon + ".svg")):
        sys.exit("no scalable icon %r" % icon)
    for size in ICON_SIZES:
        path = os.path.join(theme, "%dx%d" % (size, size), "apps", icon + ".png")
        with open(path, "rb") as f:
            head = f.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (size, size):
            sys.exit("%s is not a PNG of %dx%d" % (path, size, size))
    run("appstreamcli", "validate", "--no-net", "/usr/share/metainfo/org.example.voca.metainfo.xml")
    if not os.path.isfile("/usr/share/doc/voca/README.md.gz"):
        sys.exit("the README is not installed")
    print("desktop entry, icons, metainfo and README in place")


def readonly_copy():
    """A copy of the installed dictionary that root owns, as another
    installation or a shared folder would be: the user can read it only."""
    copy = tempfile.mkdtemp(prefix="voca-shared-")
    os.chmod(copy, 0o755)
    for name in os.listdir("/usr/share/voca"):
        shutil.copy(os.path.join("/usr/share/voca", name), copy)
    return copy


def drive_as_user(home, copy):
    # The checkout may sit in a folder the new user cannot read: the driver
    # and the harness it imports go into a folder of the user's own.
    scripts = tempfile.mkdtemp(prefix="voca-check-")
    shutil.copy(os.path.join(HERE, "drive_installed.py"), scripts)
    # The tmux harness and the module it reads the program's state with.
    for name in ("voca_tmux.py", "program_process.py"):
        shutil.copy(os.path.join(HERE, "..", "e2e", name), scripts)
    entry = pwd.getpwnam(USER)
    for path in (scripts, *(os.path.join(scripts, f) for f in os.listdir(scripts))):
        os.chown(path, entry.pw_uid, entry.pw_gid)
    env = {"HOME": home, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "USER": USER,
           "VOCA_PROGRAM": "/usr/bin/voca", "VOCA_READONLY_COPY": copy}
    run("runuser", "-u", USER, "--", "env", "-i", *["%s=%s" % kv for kv in env.items()],
        "/usr/bin/python3", os.path.join(scripts, "drive_installed.py"), cwd="/")
    shutil.rmtree(scripts, ignore_errors=True)


def check_man():
    page = subprocess.run(["man", "-P", "cat", "voca"], capture_output=True, text=True,
                          env=dict(os.environ, MANWIDTH="80", LANG="C.UTF-8"), check=True).stdout
    for text in ("voca", "/usr/share/voca/", "--version"):
        if text not in page:
            sys.exit("man voca lacks %r:\n%s" % (text, page))
    print("man voca renders (%d lines)" % len(page.splitlines()))


def main():
    deb = os.path.abspath(sys.argv[1])
    lintian(deb)
    run("apt-get", "install", "--reinstall", "-y", "-q", deb, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    files = subprocess.run(["dpkg", "-L", "voca"], capture_output=True, text=True,
                           check=True).stdout.split()
    home = make_user()
    copy = readonly_copy()
    try:
        for text in (["/usr/bin/voca", "--version"], ["/usr/bin/vocadb", "--version"]):
            print(subprocess.run(text, capture_output=True, text=True, check=True).stdout, end="")
        check_desktop()
        drive_as_user(home, copy)
        check_man()
    finally:
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(copy, ignore_errors=True)
        subprocess.run(["userdel", USER])
        run("apt-get", "purge", "-y", "-q", "voca", env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    left = [f for f in files if os.path.isfile(f) or os.path.islink(f)
            or (os.path.isdir(f) and f.startswith(("/usr/share/voca", "/usr/share/doc/voca")))]
    if left:
        sys.exit("left behind after removal: %s" % left)
    print("package check passed")


if __name__ == "__main__":
    main()
