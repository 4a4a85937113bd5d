#!/usr/bin/python3
"""The real program on a headless Weston, natively on Wayland.

The program talks to Weston through a small relay that reads what it asks for: the greeting and
then the main window must come up as toplevels of their own (title, size limits, a buffer shown
after the compositor's configure), both fixed in size in the program's own frame (Weston leaves
title bars to its clients), the main window with its fixed size as its smallest and
largest size (its client area and the program's own title bar) and the desktop entry's name as
its app id. A headless Weston has no keyboard or mouse, so the relay answers each window with
the compositor's close event, as a title bar's close button would: the greeting must go, the
main window must follow, and the program must then end with status 0.

Usage: wayland_window.py PATH_TO_QUORVANE WIDTH HEIGHT PATH_TO_DESKTOP_ENTRY
Exits 77 (skipped) when weston is not installed.
"""

import os
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

LIMIT = 60  # seconds for the whole check

# Requests and events by opcode, from the core protocol and xdg-shell.
DISPLAY_GET_REGISTRY = 1
REGISTRY_BIND = 0
WM_BASE_GET_XDG_SURFACE = 2
XDG_SURFACE_GET_TOPLEVEL = 1
XDG_SURFACE_ACK_CONFIGURE = 4
DESTROY = 0  # the destructor of wl_surface, xdg_surface and xdg_toplevel alike; ids are reused
TOPLEVEL_SET_TITLE = 2
TOPLEVEL_SET_APP_ID = 3
TOPLEVEL_SET_MAX_SIZE = 7
TOPLEVEL_SET_MIN_SIZE = 8
TOPLEVEL_CLOSE_EVENT = 1
SURFACE_ATTACH = 1
SURFACE_COMMIT = 6


class Failure(Exception):
    pass


def words(body, count):
    return struct.unpack_from("=%dI" % count, body)


def string_at(body, offset):
    (length,) = struct.unpack_from("=I", body, offset)
    text = body[offset + 4 : offset + 4 + max(length - 1, 0)].decode("utf-8", "replace")
    return text, offset + 4 + ((length + 3) & ~3)


class Toplevel:
    def __init__(self, surface):
        self.surface = surface
        self.title = None
        self.app_id = None
        self.min_size = None
        self.max_size = None
        self.configured = False
        self.attached = False
        self.shown = False
        self.destroyed = False


class Client:
    """What the program has asked for: the objects a toplevel is made of, by id."""

    def __init__(self):
        self.registries = set()
        self.wm_bases = set()
        self.xdg_surfaces = {}  # xdg_surface id -> wl_surface id
        self.toplevels = {}  # xdg_toplevel id -> Toplevel
        self.by_xdg_surface = {}  # xdg_surface id -> Toplevel
        self.by_surface = {}  # wl_surface id -> Toplevel

    def request(self, target, opcode, body):
        if target == 1 and opcode == DISPLAY_GET_REGISTRY:
            self.registries.add(words(body, 1)[0])
        elif target in self.registries and opcode == REGISTRY_BIND:
            interface, offset = string_at(body, 4)
            _version, new_id = struct.unpack_from("=II", body, offset)
            if interface == "xdg_wm_base":
                self.wm_bases.add(new_id)
        elif target in self.wm_bases and opcode == WM_BASE_GET_XDG_SURFACE:
            new_id, surface = words(body, 2)
            self.xdg_surfaces[new_id] = surface
        elif target in self.xdg_surfaces and opcode == XDG_SURFACE_GET_TOPLEVEL:
            toplevel = Toplevel(self.xdg_surfaces[target])
            self.toplevels[words(body, 1)[0]] = toplevel
            self.by_xdg_surface[target] = toplevel
            self.by_surface[toplevel.surface] = toplevel
        elif target in self.xdg_surfaces and opcode == DESTROY:
            del self.xdg_surfaces[target]
            self.by_xdg_surface.pop(target, None)
        elif target in self.by_xdg_surface and opcode == XDG_SURFACE_ACK_CONFIGURE:
            self.by_xdg_surface[target].configured = True
        elif target in self.toplevels:
            toplevel = self.toplevels[target]
            if opcode == TOPLEVEL_SET_TITLE:
                toplevel.title = string_at(body, 0)[0]
            elif opcode == TOPLEVEL_SET_APP_ID:
                toplevel.app_id = string_at(body, 0)[0]
            elif opcode == TOPLEVEL_SET_MIN_SIZE:
                toplevel.min_size = words(body, 2)
            elif opcode == TOPLEVEL_SET_MAX_SIZE:
                toplevel.max_size = words(body, 2)
            elif opcode == DESTROY:
                toplevel.destroyed = True
                del self.toplevels[target]
        elif target in self.by_surface:
            toplevel = self.by_surface[target]
            if opcode == DESTROY:
                del self.by_surface[target]
            elif opcode == SURFACE_ATTACH:
                toplevel.attached = words(body, 1)[0] != 0
            elif opcode == SURFACE_COMMIT and toplevel.configured and toplevel.attached:
                toplevel.shown = True

    def find(self, title_test):
        for toplevel_id, toplevel in self.toplevels.items():
            if toplevel.title is not None and title_test(toplevel.title):
                return toplevel_id, toplevel
        return None, None


class Messages:
    """Cuts a byte stream into whole Wayland messages (object id, size and opcode, arguments)."""

    def __init__(self):
        self.pending = b""

    def feed(self, data):
        self.pending += data
        whole = []
        while len(self.pending) >= 8:
            target, word = struct.unpack_from("=II", self.pending)
            size = word >> 16
            if size < 8:
                raise Failure("malformed Wayland message of %d bytes" % size)
            if len(self.pending) < size:
                break
            whole.append((target, word & 0xFFFF, self.pending[:size]))
            self.pending = self.pending[size:]
        return whole


class Connection:
    """One connection of the program, relayed to Weston."""

    def __init__(self, program_side, compositor_path):
        self.program = program_side
        self.compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.compositor.connect(compositor_path)
        self.requests = Messages()
        self.events = Messages()
        self.held_fds = []
        self.client = Client()

    def close_toplevel(self, toplevel_id):
        # Sent between two whole events, as Weston would.
        self.send(self.program, struct.pack("=II", toplevel_id, (8 << 16) | TOPLEVEL_CLOSE_EVENT))

    @staticmethod
    def send(sock, data, fds=()):
        sent = socket.send_fds(sock, [data], list(fds)) if fds else sock.send(data)
        if sent < len(data):
            sock.sendall(data[sent:])

    def relay(self, ready):
        """Moves what is waiting; answers False once either side has hung up."""
        try:
            return self.move(ready)
        except (ConnectionResetError, BrokenPipeError):
            # The program ended (or Weston did) with messages still on the way: whether that
            # was a clean end is for its exit status to say.
            return False

    def move(self, ready):
        if self.program in ready:
            data, fds, _flags, _addr = socket.recv_fds(self.program, 65536, 64)
            if not data:
                return False
            self.send(self.compositor, data, fds)
            for fd in fds:
                os.close(fd)
            for target, opcode, message in self.requests.feed(data):
                self.client.request(target, opcode, message[8:])
        if self.compositor in ready:
            data, fds, _flags, _addr = socket.recv_fds(self.compositor, 65536, 64)
            if not data:
                return False
            self.held_fds += fds
            whole = b"".join(message for _t, _o, message in self.events.feed(data))
            if whole:
                self.send(self.program, whole, self.held_fds)
                for fd in self.held_fds:
                    os.close(fd)
                self.held_fds = []
        return True

    def shut(self):
        for fd in self.held_fds:
            os.close(fd)
        self.program.close()
        self.compositor.close()


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: wayland_window.py PATH_TO_QUORVANE WIDTH HEIGHT PATH_TO_DESKTOP_ENTRY")
    program, width, height = os.path.abspath(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    app_id = os.path.basename(sys.argv[4])[: -len(".desktop")]
    weston = shutil.which("weston")
    if weston is None:
        print("SKIP: weston is not installed")
        sys.exit(77)

    work = tempfile.mkdtemp(prefix="quorvane-wayland.")
    os.chmod(work, 0o700)
    processes = []
    listener = None
    connections = []
    app = None
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=work)
        env.pop("DISPLAY", None)
        with open(os.path.join(work, "weston.log"), "wb") as log:
            processes.append(
                subprocess.Popen(
                    [weston, "--backend=headless-backend.so", "--socket=compositor",
                     "--no-config", "--idle-time=0"],
                    env=env, stdout=log, stderr=subprocess.STDOUT))
        deadline = time.monotonic() + LIMIT
        compositor_path = os.path.join(work, "compositor")
        while not os.path.exists(compositor_path):
            if time.monotonic() > deadline or processes[0].poll() is not None:
                raise Failure("weston did not start:\n" + read(work, "weston.log"))
            time.sleep(0.05)

        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(os.path.join(work, "program"))
        listener.listen(4)
        app_env = dict(env, WAYLAND_DISPLAY="program", QT_QPA_PLATFORM="wayland",
                       XDG_CONFIG_HOME=os.path.join(work, "config"),
                       XDG_DATA_HOME=os.path.join(work, "data"),
                       XDG_STATE_HOME=os.path.join(work, "state"), LC_ALL="C.UTF-8")
        # In a sanitizer build: Qt's Wayland plugin and libwayland-client keep a few small
        # blocks to the end; the leak check of our own code is the offscreen tests' part.
        app_env["ASAN_OPTIONS"] = (app_env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        with open(os.path.join(work, "app.log"), "wb") as log:
            app = subprocess.Popen([program], env=app_env, cwd=work, stdout=log,
                                   stderr=subprocess.STDOUT)
            processes.append(app)

        steps = ["greeting", "greeting closed", "main window", "exit"]
        greeting = main_window = None
        while steps:
            if time.monotonic() > deadline:
                raise Failure("waited %d s for the %s" % (LIMIT, steps[0]))
            sockets = [listener] + [s for c in connections for s in (c.program, c.compositor)]
            ready, _, _ = select.select(sockets, [], [], 0.1)
            if listener in ready:
                connections.append(Connection(listener.accept()[0], compositor_path))
            for connection in list(connections):
                if not connection.relay(ready):
                    connection.shut()
                    connections.remove(connection)

            step = steps[0]
            if step == "exit":
                if app.poll() is not None:
                    if app.returncode != 0:
                        raise Failure("quorvane ended with status %d" % app.returncode)
                    steps.pop(0)
                continue
            if app.poll() is not None:
                raise Failure("quorvane ended early, with status %d" % app.returncode)
            for connection in connections:
                client = connection.client
                if step == "greeting":
                    toplevel_id, toplevel = client.find(lambda t: t == "Quorvane")
                    if toplevel is not None and toplevel.shown:
                        greeting = toplevel
                        # In the program's own frame, as the main window: fixed in size.
                        if toplevel.min_size is None or toplevel.min_size != toplevel.max_size:
                            raise Failure("the greeting may be sized from %s to %s"
                                          % (toplevel.min_size, toplevel.max_size))
                        connection.close_toplevel(toplevel_id)
                        steps.pop(0)
                elif step == "greeting closed":
                    if greeting.destroyed:
                        steps.pop(0)
                elif step == "main window":
                    toplevel_id, toplevel = client.find(lambda t: t.startswith("Quorvane - "))
                    if toplevel is not None and toplevel.shown:
                        main_window = toplevel
                        # The window's client area, with the program's own title bar above
                        # it (Qt's would add minimize and maximize buttons).
                        size = toplevel.min_size
                        if (size != toplevel.max_size or size is None or size[0] != width
                                or not height < size[1] <= height + 64):
                            raise Failure("the main window may be sized from %s to %s, not "
                                          "%d x %d and a title bar"
                                          % (toplevel.min_size, toplevel.max_size, width, height))
                        if toplevel.app_id != app_id:
                            raise Failure("the main window's app id is %r, not %r"
                                          % (toplevel.app_id, app_id))
                        connection.close_toplevel(toplevel_id)
                        steps.pop(0)
                break

        output = read(work, "app.log")
        if "Wayland connection broke" in output or "Could not load the Qt platform" in output:
            raise Failure("quorvane did not end cleanly:\n" + output)
        print("PASS: on a headless Weston the greeting, then \"%s\" (%d x %d and a title bar "
              "of %d, fixed) came up and closing it ended the program with status 0"
              % (main_window.title, width, height, main_window.min_size[1] - height))
    except (Failure, OSError) as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        print("  quorvane: " + read(work, "app.log").replace("\n", "\n  quorvane: "),
              file=sys.stderr)
        sys.exit(1)
    finally:
        for connection in connections:
            connection.shut()
        if listener is not None:
            listener.close()
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(work, ignore_errors=True)


def read(folder, name):
    try:
        with open(os.path.join(folder, name), "rb") as file:
            return file.read().decode("utf-8", "replace").strip()
    except OSError:
        return ""


if __name__ == "__main__":
    main()
