"""The work directory of a benchmark script: made and removed whole, with
SIGINT, SIGTERM and SIGHUP held back meanwhile, so that a stop never leaves
half of it behind."""
import shutil
import signal
import tempfile

STOPS = {signal.SIGINT, signal.SIGTERM, signal.SIGHUP}


def make_work_dir(prefix):
    """A new work directory, with the stops held back until the caller is
    inside the try whose finally removes it (it calls let_stops_in)."""
    signal.pthread_sigmask(signal.SIG_BLOCK, STOPS)
    return tempfile.mkdtemp(prefix=prefix)


def let_stops_in():
    signal.pthread_sigmask(signal.SIG_UNBLOCK, STOPS)


def remove_work_dir(path):
    """Removes the work directory whole: a stop that comes meanwhile takes
    effect once it is gone."""
    signal.pthread_sigmask(signal.SIG_BLOCK, STOPS)
    try:
        shutil.rmtree(path, ignore_errors=True)
    finally:
        signal.pthread_sigmask(signal.SIG_UNBLOCK, STOPS)
