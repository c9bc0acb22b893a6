#!/usr/bin/python3
"""FTP server for the tests and the benchmark (Debian's python3-pyftpdlib).

Serves --root on 127.0.0.1, on --port (0: a free port), and prints
"PORT <n>" once it listens. Users:
  user / secret            full rights on the root
  acct / secret + ACCT     the same, but the server asks for the account "billing"
--perm FOLDER=RIGHTS narrows (or widens) the rights of "user" in one folder.
Lines on standard input: "mute" makes the server stop answering commands,
"unmute" undoes it; "drop" makes it answer the next command with 421 and
close the connection. Each line is acknowledged with "OK <line>" on
standard output once it is in force. The server ends when its standard
input closes, so it never outlives the test that started it.

--readonly NAME makes the folder NAME under the root (made when missing) one
the users may enter and list but not change: making, renaming, deleting and
storing there are refused. --listing FILE answers every LIST with the bytes
of FILE, whatever the folder. --mkd-exists answers every MKD with
"550 File exists.". "hangup" on
standard input makes the server end every control connection at once, as
an idle time-out does (421, then it closes).

--read-rate N makes the server take the bytes of an upload at N bytes a
second, evenly, a few kB at a time, through a small receive buffer, as a
distant server behind a slow line does; --stall-after N makes it stop
reading an upload after N bytes, keeping both connections open, as a server
that hangs does.
"""
import argparse
import logging
import os
import socket
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

muted = threading.Event()
dropping = threading.Event()
hanging_up = threading.Event()
options = argparse.Namespace(listing=None, mkd_exists=False)


class Handler(FTPHandler):
    auth_failed_timeout = 0.05
    proto_cmds = FTPHandler.proto_cmds.copy()
    proto_cmds['ACCT'] = dict(perm=None, auth=False, arg=True,
                              help='Syntax: ACCT <SP> account-information.')
    _account_password = None

    def pre_process_command(self, line, cmd, arg):
        if muted.is_set():
            return  # no answer at all
        if dropping.is_set():
            dropping.clear()
            self.respond('421 Service not available, closing control connection.')
            self.close_when_done()
            return
        FTPHandler.pre_process_command(self, line, cmd, arg)

    def ftp_LIST(self, path):
        if options.listing is None:
            return FTPHandler.ftp_LIST(self, path)
        with open(options.listing, 'rb') as f:
            self.push_dtp_data(f.read(), isproducer=False, cmd='LIST')
        return path

    def ftp_MKD(self, path):
        if options.mkd_exists:
            self.respond('550 File exists.')
            return None
        return FTPHandler.ftp_MKD(self, path)

    def ftp_PASS(self, line):
        if self.username == 'acct' and self._account_password is None:
            self._account_password = line
            self.respond('332 Need account for login.')
            return
        FTPHandler.ftp_PASS(self, line)

    def ftp_ACCT(self, line):
        if self.username == 'acct' and self._account_password is not None and line == 'billing':
            FTPHandler.ftp_PASS(self, self._account_password)
        else:
            self.respond('530 Unknown account.')


class PacedDTPHandler(DTPHandler):
    """Reads uploads at read_rate bytes a second and stops reading them
    for good after stall_after bytes (0: neither)."""
    read_rate = 0
    stall_after = 0
    ac_in_buffer_size = 4096

    def __init__(self, sock, cmd_channel):
        super().__init__(sock, cmd_channel)
        # What the server's system takes in for it stays small, so that the
        # sender sees the pace (a distant server's line does the same).
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
        self._taken = 0
        self._pause = None

    def recv(self, buffer_size):
        chunk = super().recv(buffer_size)
        self._taken += len(chunk)
        if self.stall_after and self._taken >= self.stall_after:
            self.del_channel()   # never read again
        elif self.read_rate and chunk:
            self.del_channel()
            self._pause = self.ioloop.call_later(len(chunk) / self.read_rate, self._go_on,
                                                 _errback=self.handle_error)
        return chunk

    def _go_on(self):
        self._pause = None
        if not self._closed:
            self.add_channel(events=self.ioloop.READ)

    def close(self):
        if self._pause is not None and not self._pause.cancelled:
            self._pause.cancel()
        super().close()


def watch_stdin():
    for line in sys.stdin:
        word = line.strip()
        if word == 'mute':
            muted.set()
        elif word == 'unmute':
            muted.clear()
        elif word == 'drop':
            dropping.set()
        elif word == 'hangup':
            hanging_up.set()   # acknowledged by the server's loop once done
            continue
        print('OK %s' % word, flush=True)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--rate', type=int, default=0,
                        help='bytes per second of each data connection (0: no limit)')
    parser.add_argument('--perm', action='append', default=[],
                        help='FOLDER=RIGHTS: the rights of "user" in FOLDER (relative to the root) '
                             'and on the files directly in it, in pyftpdlib letters (elradfmwMT); '
                             'the folder is made when missing')
    parser.add_argument('--disable', default='',
                        help='commands the server does not know, comma-separated (EPSV,EPRT,REST...)')
    parser.add_argument('--readonly', default='',
                        help='folder under the root that may be entered and listed but not changed')
    parser.add_argument('--listing', default=None,
                        help='file whose bytes answer every LIST')
    parser.add_argument('--read-rate', type=int, default=0,
                        help='bytes per second the server reads of an upload, evenly (0: no limit)')
    parser.add_argument('--stall-after', type=int, default=0,
                        help='bytes of an upload after which the server reads no more (0: never)')
    parser.add_argument('--mkd-exists', action='store_true',
                        help='answer every MKD with "550 File exists."')
    args = parser.parse_args()
    options.listing = args.listing
    options.mkd_exists = args.mkd_exists

    logging.basicConfig(level=logging.CRITICAL)

    authorizer = DummyAuthorizer()
    authorizer.add_user('user', 'secret', args.root, perm='elradfmwMT')
    authorizer.add_user('acct', 'secret', args.root, perm='elradfmwMT')
    if args.readonly:
        folder = os.path.join(args.root, args.readonly)
        os.makedirs(folder, exist_ok=True)
        for user in ('user', 'acct'):
            authorizer.override_perm(user, folder, perm='elr', recursive=True)
    for rule in args.perm:
        folder, _, rights = rule.partition('=')
        path = os.path.join(args.root, folder)
        os.makedirs(path, exist_ok=True)
        authorizer.override_perm('user', path, rights)

    handler = Handler
    handler.authorizer = authorizer
    for name in filter(None, args.disable.upper().split(',')):
        handler.proto_cmds.pop(name, None)
    if args.rate > 0:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.rate
        dtp.write_limit = args.rate
        handler.dtp_handler = dtp
    elif args.read_rate > 0 or args.stall_after > 0:
        dtp = PacedDTPHandler
        dtp.read_rate = args.read_rate
        dtp.stall_after = args.stall_after
        handler.dtp_handler = dtp

    server = FTPServer(('127.0.0.1', args.port), handler)
    server.max_cons = 256

    def hang_up():
        # Runs in the server's loop: its channels are not safe to touch
        # from the thread that reads standard input.
        if not hanging_up.is_set():
            return
        hanging_up.clear()
        for channel in list(server.ioloop.socket_map.values()):
            if isinstance(channel, Handler) and channel.connected:
                channel.respond('421 Control connection timed out.')
                channel.close_when_done()
        print('OK hangup', flush=True)

    server.ioloop.call_every(0.05, hang_up)
    print('PORT %d' % server.address[1], flush=True)
    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == '__main__':
    main()
