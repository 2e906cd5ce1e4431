"""A scripted customer host on a loopback port for the host link: it answers
each barcode request ("BREQ") with the next of its verdicts and each board
complete ("BCMP") with result "0", and keeps every frame it received."""

import socket
import threading

STX, ETX = "\x02", "\x03"


def back(barcode, *fields):
    return "|".join([STX, "BACK", barcode, "0", *fields, ETX + "\n"])


class HostPeer:
    def __init__(self, answers):
        """answers: (verdict, panel code, program) for each request in turn."""
        self.answers = list(answers)
        self.frames = []
        self._lock = threading.Lock()
        self._listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(1)
        self.port = self._listener.getsockname()[1]
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def settings(self):
        """The text of data\\Morvath.txt naming this peer."""
        return f"host 127.0.0.1\nservice {self.port}\ntimeout 5000\n"

    def received(self, kind):
        with self._lock:
            return [frame for frame in self.frames if frame.split("|")[1:2] == [kind]]

    def _serve(self):
        connection, _ = self._listener.accept()
        pending = b""
        with connection:
            while True:
                data = connection.recv(4096)
                if not data:
                    return
                pending += data
                while b"\x03\n" in pending:
                    frame, pending = pending.split(b"\x03\n", 1)
                    self._answer(connection, frame.decode("latin-1") + "\x03\n")

    def _answer(self, connection, frame):
        with self._lock:
            self.frames.append(frame)
        fields = frame.split("|")
        if fields[1:2] == ["BREQ"] and self.answers:
            reply = back(fields[2], *self.answers.pop(0))
        elif fields[1:2] == ["BCMP"] and fields[7:8] != [""]:
            reply = back(fields[2])
        else:
            return  # a board not inspected gets no answer
        connection.sendall(reply.encode("latin-1"))
