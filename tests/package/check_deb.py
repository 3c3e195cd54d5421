#!/usr/bin/python3
"""The Debian package as a user installs it (run as root, changes the
system): lintian finds no error; `apt-get install ./voca_*.deb` installs it;
the installed program works for an unprivileged user with an empty home,
started from an empty folder; `man voca` renders with the installed data
folder named; removing the package leaves none of its files behind."""

import os
import pwd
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


def drive_as_user(home):
    # The checkout may sit in a folder the new user cannot read: the driver
    # and the harness it imports go into a folder of the user's own.
    scripts = tempfile.mkdtemp(prefix="voca-check-")
    shutil.copy(os.path.join(HERE, "drive_installed.py"), scripts)
    shutil.copy(os.path.join(HERE, "..", "e2e", "voca_tmux.py"), scripts)
    entry = pwd.getpwnam(USER)
    for path in (scripts, *(os.path.join(scripts, f) for f in os.listdir(scripts))):
        os.chown(path, entry.pw_uid, entry.pw_gid)
    env = {"HOME": home, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "USER": USER,
           "VOCA_PROGRAM": "/usr/bin/voca"}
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
    try:
        for text in (["/usr/bin/voca", "--version"], ["/usr/bin/vocadb", "--version"]):
            print(subprocess.run(text, capture_output=True, text=True, check=True).stdout, end="")
        drive_as_user(home)
        check_man()
    finally:
        shutil.rmtree(home, ignore_errors=True)
        subprocess.run(["userdel", USER])
        run("apt-get", "purge", "-y", "-q", "voca", env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    left = [f for f in files if os.path.isfile(f) or os.path.islink(f)
            or (os.path.isdir(f) and f.startswith(("/usr/share/voca", "/usr/share/doc/voca")))]
    if left:
        sys.exit("left behind after removal: %s" % left)
    print("package check passed")


if __name__ == "__main__":
    main()
